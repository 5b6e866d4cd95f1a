#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class SpanProcessorConfigurationVisitor;

// One span processor of the tracer provider.
// Each concrete kind's Accept calls the visit operation of its own class.
class SpanProcessorConfiguration
{
public:
  virtual ~SpanProcessorConfiguration();

  virtual void Accept(SpanProcessorConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
