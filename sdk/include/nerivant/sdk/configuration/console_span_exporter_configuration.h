#pragma once

#include "nerivant/sdk/configuration/span_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Prints spans to the console; it has no settings.
class ConsoleSpanExporterConfiguration : public SpanExporterConfiguration
{
public:
  void Accept(SpanExporterConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
