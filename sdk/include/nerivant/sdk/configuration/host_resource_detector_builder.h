#pragma once

#include <memory>

#include "nerivant/sdk/configuration/host_resource_detector_configuration.h"
#include "nerivant/sdk/resource/resource_detector.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the "host" resource detector; must not return null.
// `model` belongs to the configuration: use it during the call, never keep it.
class HostResourceDetectorBuilder
{
public:
  virtual ~HostResourceDetectorBuilder() = default;
  virtual std::unique_ptr<sdk::resource::ResourceDetector> Build(
      const HostResourceDetectorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
