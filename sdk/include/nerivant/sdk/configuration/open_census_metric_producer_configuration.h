#pragma once

#include "nerivant/sdk/configuration/metric_producer_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The OpenCensus bridge; it has no settings.
class OpenCensusMetricProducerConfiguration : public MetricProducerConfiguration
{
public:
  void Accept(MetricProducerConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
