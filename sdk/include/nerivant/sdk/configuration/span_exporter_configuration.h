#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class SpanExporterConfigurationVisitor;

// Where a span processor sends its spans.
// Each concrete kind's Accept calls the visit operation of its own class.
class SpanExporterConfiguration
{
public:
  virtual ~SpanExporterConfiguration();

  virtual void Accept(SpanExporterConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
