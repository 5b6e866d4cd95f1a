#pragma once

// The nwp span exporter over HTTP: made from an "nwp_http" configuration
// entry or from client options, and its registry builder.

#include <memory>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/span_exporter.h"
#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/nwp_http_encoding.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporters::nwp
{
class NwpHttpSpanExporterFactory
{
public:
  // Both throw sdk::configuration::UnsupportedException, naming the value or
  // path, when a setting cannot be honoured: an endpoint that is not an
  // http:// or https:// URL, a compression other than gzip or none, a
  // timeout of 0, a malformed header, an unreadable TLS file. Nothing
  // connects before the first export.
  // A dry `mode` checks every setting as a live build does and sends nothing.
  static std::unique_ptr<NwpSpanExporter> Create(
      const sdk::configuration::NwpHttpSpanExporterConfiguration &model,
      sdk::configuration::BuildMode mode = sdk::configuration::BuildMode::kLive);
  static std::unique_ptr<NwpSpanExporter> Create(ClientOptions options,
                                                 sdk::configuration::NwpHttpEncoding encoding);
};

// Fills the registry's nwp_http span exporter slot, replacing what it held.
void RegisterNwpHttpSpanExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporters::nwp
