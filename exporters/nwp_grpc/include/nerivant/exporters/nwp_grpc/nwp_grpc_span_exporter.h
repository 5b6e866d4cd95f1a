#pragma once

// The nwp span exporter over gRPC: made from an "nwp_grpc" configuration
// entry or from client options, and its registry builder.

#include <memory>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/span_exporter.h"
#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporters::nwp
{
class NwpGrpcSpanExporterFactory
{
public:
  // Both throw sdk::configuration::UnsupportedException, naming the value or
  // path, when a setting cannot be honoured: an endpoint gRPC cannot use, a
  // compression other than gzip or none, a timeout of 0, a header gRPC
  // cannot send, an unreadable TLS file (read only for a TLS endpoint).
  // Nothing connects before the first export.
  // A dry `mode` checks every setting as a live build does and sends nothing.
  static std::unique_ptr<NwpSpanExporter> Create(
      const sdk::configuration::NwpGrpcSpanExporterConfiguration &model,
      sdk::configuration::BuildMode mode = sdk::configuration::BuildMode::kLive);
  // `options.tls` holds PEM texts; `insecure` as the tls entry's.
  static std::unique_ptr<NwpSpanExporter> Create(ClientOptions options, bool insecure = false);
};

// Fills the registry's nwp_grpc span exporter slot, replacing what it held.
void RegisterNwpGrpcSpanExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporters::nwp
