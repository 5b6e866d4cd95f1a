#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class PushMetricExporterConfigurationVisitor;

// Where a periodic reader pushes its metrics.
// Each concrete kind's Accept calls the visit operation of its own class.
class PushMetricExporterConfiguration
{
public:
  virtual ~PushMetricExporterConfiguration();

  virtual void Accept(PushMetricExporterConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
