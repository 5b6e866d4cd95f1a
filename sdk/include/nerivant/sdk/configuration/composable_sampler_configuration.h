#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class ComposableSamplerConfigurationVisitor;

// One node of a composite sampler's tree.
// Each concrete kind's Accept calls the visit operation of its own class.
class ComposableSamplerConfiguration
{
public:
  virtual ~ComposableSamplerConfiguration();

  virtual void Accept(ComposableSamplerConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
