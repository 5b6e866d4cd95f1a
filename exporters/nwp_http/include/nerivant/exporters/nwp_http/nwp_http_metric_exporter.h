#pragma once

// The nwp push metric exporter over HTTP: made from an "nwp_http"
// configuration entry or from client options, and its registry builder.

#include <memory>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/metric_exporter.h"
#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/nwp_http_encoding.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporters::nwp
{
class NwpHttpMetricExporterFactory
{
public:
  // Throw as NwpHttpSpanExporterFactory::Create. From a configuration entry
  // the exporter asks its reader for the entry's temporality_preference and
  // default_histogram_aggregation.
  // A dry `mode` checks every setting as a live build does and sends nothing.
  static std::unique_ptr<NwpMetricExporter> Create(
      const sdk::configuration::NwpHttpPushMetricExporterConfiguration &model,
      sdk::configuration::BuildMode mode = sdk::configuration::BuildMode::kLive);
  static std::unique_ptr<NwpMetricExporter> Create(
      ClientOptions options,
      sdk::configuration::NwpHttpEncoding encoding,
      sdk::metrics::MetricExporterPreferences preferences = {});
};

// Fills the registry's nwp_http push metric exporter slot, replacing what it
// held.
void RegisterNwpHttpPushMetricExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporters::nwp
