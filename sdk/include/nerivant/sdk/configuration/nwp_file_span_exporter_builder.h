#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_file_span_exporter_configuration.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the span exporter of an "nwp_file/development" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpFileSpanExporterBuilder
{
public:
  virtual ~NwpFileSpanExporterBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanExporter> Build(
      const NwpFileSpanExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
