#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_http_span_exporter_configuration.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the span exporter of an "nwp_http" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpHttpSpanExporterBuilder
{
public:
  virtual ~NwpHttpSpanExporterBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanExporter> Build(
      const NwpHttpSpanExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
