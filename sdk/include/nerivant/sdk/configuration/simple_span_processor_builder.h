#pragma once

#include <memory>

#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"
#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/sdk/trace/span_processor.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "simple" span processor around the exporter it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class SimpleSpanProcessorBuilder
{
public:
  virtual ~SimpleSpanProcessorBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanProcessor> Build(
      const SimpleSpanProcessorConfiguration *model,
      std::unique_ptr<sdk::trace::SpanExporter> &&exporter) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
