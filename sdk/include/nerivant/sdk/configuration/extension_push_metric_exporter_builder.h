#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_push_metric_exporter_configuration.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a push metric exporter written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionPushMetricExporterBuilder
{
public:
  virtual ~ExtensionPushMetricExporterBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::PushMetricExporter> Build(
      const ExtensionPushMetricExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
