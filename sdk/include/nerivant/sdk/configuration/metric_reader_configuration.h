#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class MetricReaderConfigurationVisitor;

// One metric reader of the meter provider.
// Each concrete kind's Accept calls the visit operation of its own class.
class MetricReaderConfiguration
{
public:
  virtual ~MetricReaderConfiguration();

  virtual void Accept(MetricReaderConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
