#pragma once

#include <memory>

#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/metrics/metric_reader.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the Prometheus pull exporter, which is itself a metric reader.
// `model` belongs to the configuration: use it during the call, never keep it.
class PrometheusPullMetricExporterBuilder
{
public:
  virtual ~PrometheusPullMetricExporterBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::MetricReader> Build(
      const PrometheusPullMetricExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
