#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_span_exporter_configuration.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a span exporter written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionSpanExporterBuilder
{
public:
  virtual ~ExtensionSpanExporterBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanExporter> Build(
      const ExtensionSpanExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
