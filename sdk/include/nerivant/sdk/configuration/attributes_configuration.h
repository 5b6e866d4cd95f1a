#pragma once

#include <map>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Typed attributes by name; the first definition of a name wins.
class AttributesConfiguration
{
public:
  std::map<std::string, std::unique_ptr<AttributeValueConfiguration>> kv_map;
};
}  // namespace nerivant::inline v1::sdk::configuration
