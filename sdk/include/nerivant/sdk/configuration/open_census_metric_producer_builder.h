#pragma once

#include <memory>

#include "nerivant/sdk/configuration/open_census_metric_producer_configuration.h"
#include "nerivant/sdk/metrics/metric_producer.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the metric producer of an "opencensus" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class OpenCensusMetricProducerBuilder
{
public:
  virtual ~OpenCensusMetricProducerBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::MetricProducer> Build(
      const OpenCensusMetricProducerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
