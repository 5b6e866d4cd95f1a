#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class AggregationConfigurationVisitor;

// How a view aggregates its measurements.
// Each concrete kind's Accept calls the visit operation of its own class.
class AggregationConfiguration
{
public:
  virtual ~AggregationConfiguration();

  virtual void Accept(AggregationConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
