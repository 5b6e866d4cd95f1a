#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class MetricProducerConfigurationVisitor;

// An extra source of metrics for a reader.
// Each concrete kind's Accept calls the visit operation of its own class.
class MetricProducerConfiguration
{
public:
  virtual ~MetricProducerConfiguration();

  virtual void Accept(MetricProducerConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
