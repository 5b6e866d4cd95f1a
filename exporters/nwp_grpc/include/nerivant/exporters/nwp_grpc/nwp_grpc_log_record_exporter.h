#pragma once

// The nwp log record exporter over gRPC: made from an "nwp_grpc" configuration
// entry or from client options, and its registry builder.

#include <memory>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/log_record_exporter.h"
#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporters::nwp
{
class NwpGrpcLogRecordExporterFactory
{
public:
  // Throw as NwpGrpcSpanExporterFactory::Create.
  // A dry `mode` checks every setting as a live build does and sends nothing.
  static std::unique_ptr<NwpLogRecordExporter> Create(
      const sdk::configuration::NwpGrpcLogRecordExporterConfiguration &model,
      sdk::configuration::BuildMode mode = sdk::configuration::BuildMode::kLive);
  // `options.tls` holds PEM texts; `insecure` as the tls entry's.
  static std::unique_ptr<NwpLogRecordExporter> Create(ClientOptions options, bool insecure = false);
};

// Fills the registry's nwp_grpc log record exporter slot, replacing what it held.
void RegisterNwpGrpcLogRecordExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporters::nwp
