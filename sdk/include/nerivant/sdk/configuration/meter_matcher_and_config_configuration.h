#pragma once

#include <string>

#include "nerivant/sdk/configuration/meter_config_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The config of the meters whose name matches `name`.
class MeterMatcherAndConfigConfiguration
{
public:
  std::string name;  // pattern with "*" and "?" wildcards
  MeterConfigConfiguration config;
};
}  // namespace nerivant::inline v1::sdk::configuration
