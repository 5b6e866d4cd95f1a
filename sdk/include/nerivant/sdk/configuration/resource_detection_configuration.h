#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/include_exclude_configuration.h"
#include "nerivant/sdk/configuration/resource_detector_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Which resource detectors run and which of their attributes are kept.
class ResourceDetectionConfiguration
{
public:
  std::unique_ptr<IncludeExcludeConfiguration> attributes;
  std::vector<std::unique_ptr<ResourceDetectorConfiguration>> detectors;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
