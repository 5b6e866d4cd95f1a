#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_configuration.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the span exporter of an "nwp_grpc" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpGrpcSpanExporterBuilder
{
public:
  virtual ~NwpGrpcSpanExporterBuilder() = default;
  virtual std::unique_ptr<sdk::trace::SpanExporter> Build(
      const NwpGrpcSpanExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
