#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class SamplerConfigurationVisitor;

// The sampler of the tracer provider, or one nested in another.
// Each concrete kind's Accept calls the visit operation of its own class.
class SamplerConfiguration
{
public:
  virtual ~SamplerConfiguration();

  virtual void Accept(SamplerConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
