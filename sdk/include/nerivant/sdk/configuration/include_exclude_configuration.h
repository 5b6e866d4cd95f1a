#pragma once

#include <memory>

#include "nerivant/sdk/configuration/string_array_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A name filter: a null list imposes no condition.
class IncludeExcludeConfiguration
{
public:
  std::unique_ptr<StringArrayConfiguration> included;
  std::unique_ptr<StringArrayConfiguration> excluded;
};
}  // namespace nerivant::inline v1::sdk::configuration
