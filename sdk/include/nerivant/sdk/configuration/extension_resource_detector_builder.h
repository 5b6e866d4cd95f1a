#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_resource_detector_configuration.h"
#include "nerivant/sdk/resource/resource_detector.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a resource detector written under its own name; must not return null.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionResourceDetectorBuilder
{
public:
  virtual ~ExtensionResourceDetectorBuilder() = default;
  virtual std::unique_ptr<sdk::resource::ResourceDetector> Build(
      const ExtensionResourceDetectorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
