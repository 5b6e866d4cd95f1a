#pragma once

#include <memory>

#include "nerivant/sdk/configuration/console_span_exporter_configuration.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the span exporter of a "console" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class ConsoleSpanExporterBuilder
{
public:
  virtual ~ConsoleSpanExporterBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanExporter> Build(
      const ConsoleSpanExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
