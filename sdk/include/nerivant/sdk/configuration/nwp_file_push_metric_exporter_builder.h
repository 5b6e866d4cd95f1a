#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_configuration.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the push metric exporter of an "nwp_file/development" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpFilePushMetricExporterBuilder
{
public:
  virtual ~NwpFilePushMetricExporterBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::PushMetricExporter> Build(
      const NwpFilePushMetricExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
