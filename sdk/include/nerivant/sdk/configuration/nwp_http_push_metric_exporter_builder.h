#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_configuration.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the push metric exporter of an "nwp_http" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpHttpPushMetricExporterBuilder
{
public:
  virtual ~NwpHttpPushMetricExporterBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::PushMetricExporter> Build(
      const NwpHttpPushMetricExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
