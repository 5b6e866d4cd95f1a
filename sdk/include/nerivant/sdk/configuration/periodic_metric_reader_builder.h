#pragma once

#include <memory>

#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a periodic reader around the push exporter it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class PeriodicMetricReaderBuilder
{
public:
  virtual ~PeriodicMetricReaderBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::MetricReader> Build(
      const PeriodicMetricReaderConfiguration *model,
      std::unique_ptr<sdk::metrics::PushMetricExporter> &&exporter) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
