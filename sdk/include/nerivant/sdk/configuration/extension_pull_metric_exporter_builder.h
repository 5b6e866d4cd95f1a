#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/metrics/metric_reader.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a pull metric exporter (a reader) written under its own name; reads its settings from
// `model->node`. `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionPullMetricExporterBuilder
{
public:
  virtual ~ExtensionPullMetricExporterBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::MetricReader> Build(
      const ExtensionPullMetricExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
