#pragma once

// The nwp log record exporter over HTTP: made from an "nwp_http"
// configuration entry or from client options, and its registry builder.

#include <memory>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/log_record_exporter.h"
#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/nwp_http_encoding.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporters::nwp
{
class NwpHttpLogRecordExporterFactory
{
public:
  // Throw as NwpHttpSpanExporterFactory::Create.
  // A dry `mode` checks every setting as a live build does and sends nothing.
  static std::unique_ptr<NwpLogRecordExporter> Create(
      const sdk::configuration::NwpHttpLogRecordExporterConfiguration &model,
      sdk::configuration::BuildMode mode = sdk::configuration::BuildMode::kLive);
  static std::unique_ptr<NwpLogRecordExporter> Create(ClientOptions options,
                                                      sdk::configuration::NwpHttpEncoding encoding);
};

// Fills the registry's nwp_http log record exporter slot, replacing what it
// held.
void RegisterNwpHttpLogRecordExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporters::nwp
