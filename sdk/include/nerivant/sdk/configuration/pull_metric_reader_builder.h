#pragma once

#include <memory>

#include "nerivant/sdk/configuration/pull_metric_reader_configuration.h"
#include "nerivant/sdk/metrics/metric_reader.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a pull reader from the pull exporter (itself a reader) it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class PullMetricReaderBuilder
{
public:
  virtual ~PullMetricReaderBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::MetricReader> Build(
      const PullMetricReaderConfiguration *model,
      std::unique_ptr<sdk::metrics::MetricReader> &&exporter) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
