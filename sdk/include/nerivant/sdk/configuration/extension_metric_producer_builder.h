#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_metric_producer_configuration.h"
#include "nerivant/sdk/metrics/metric_producer.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a metric producer written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionMetricProducerBuilder
{
public:
  virtual ~ExtensionMetricProducerBuilder() = default;
  virtual std::unique_ptr<sdk::metrics::MetricProducer> Build(
      const ExtensionMetricProducerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
