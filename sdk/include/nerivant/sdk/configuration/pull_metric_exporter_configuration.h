#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class PullMetricExporterConfigurationVisitor;

// What a pull reader serves its metrics through.
// Each concrete kind's Accept calls the visit operation of its own class.
class PullMetricExporterConfiguration
{
public:
  virtual ~PullMetricExporterConfiguration();

  virtual void Accept(PullMetricExporterConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
