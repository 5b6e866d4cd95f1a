#pragma once

#include <memory>
#include <string>

#include "nerivant/sdk/configuration/attributes_configuration.h"
#include "nerivant/sdk/configuration/resource_detection_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The resource of every provider.
class ResourceConfiguration
{
public:
  std::unique_ptr<AttributesConfiguration> attributes;
  std::unique_ptr<ResourceDetectionConfiguration> detection;
  std::string schema_url;
  std::string attributes_list;  // "name=value" pairs, comma-separated, as written
};
}  // namespace nerivant::inline v1::sdk::configuration
