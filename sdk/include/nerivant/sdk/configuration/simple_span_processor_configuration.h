/*
 * Configuration record of a simple span processor, which owns the record of the exporter it sends
 * spans to.
 */
#pragma once

#include <memory>

#include "nerivant/sdk/configuration/span_exporter_configuration.h"
#include "nerivant/sdk/configuration/span_processor_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Exports every span as it ends.
class SimpleSpanProcessorConfiguration : public SpanProcessorConfiguration
{
public:
  // Calls the visitor's VisitSimple, following the base class rule for concrete kinds.
  void Accept(SpanProcessorConfigurationVisitor *visitor) const override;

  // Built before the processor itself, so a missing exporter builder is reported first.
  std::unique_ptr<SpanExporterConfiguration> exporter;
};
}  // namespace nerivant::inline v1::sdk::configuration
