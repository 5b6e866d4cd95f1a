#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_span_processor_configuration.h"
#include "nerivant/sdk/trace/span_processor.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a span processor written under its own name; it receives no exporter and reads everything
// from `model->node`. `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionSpanProcessorBuilder
{
public:
  virtual ~ExtensionSpanProcessorBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanProcessor> Build(
      const ExtensionSpanProcessorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
