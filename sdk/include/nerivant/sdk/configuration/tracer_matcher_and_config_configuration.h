#pragma once

#include <string>

#include "nerivant/sdk/configuration/tracer_config_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The config of the tracers whose name matches `name`.
class TracerMatcherAndConfigConfiguration
{
public:
  std::string name;  // pattern with "*" and "?" wildcards
  TracerConfigConfiguration config;
};
}  // namespace nerivant::inline v1::sdk::configuration
