#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class ResourceDetectorConfigurationVisitor;

// One resource detector to run.
// Each concrete kind's Accept calls the visit operation of its own class.
class ResourceDetectorConfiguration
{
public:
  virtual ~ResourceDetectorConfiguration();

  virtual void Accept(ResourceDetectorConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
