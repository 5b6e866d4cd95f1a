#pragma once

#include <vector>

#include "nerivant/sdk/configuration/meter_config_configuration.h"
#include "nerivant/sdk/configuration/meter_matcher_and_config_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Per-meter enablement: the first matching entry of `meters` wins,
// otherwise `default_config` applies.
class MeterConfiguratorConfiguration
{
public:
  MeterConfigConfiguration default_config;
  std::vector<MeterMatcherAndConfigConfiguration> meters;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
