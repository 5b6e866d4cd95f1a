#pragma once

#include "nerivant/sdk/configuration/resource_detector_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The standard process resource detector; it has no settings.
class ProcessResourceDetectorConfiguration : public ResourceDetectorConfiguration
{
public:
  void Accept(ResourceDetectorConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
