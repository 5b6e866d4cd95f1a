#pragma once

#include <vector>

#include "nerivant/sdk/configuration/tracer_config_configuration.h"
#include "nerivant/sdk/configuration/tracer_matcher_and_config_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Per-tracer enablement: the first matching entry of `tracers` wins,
// otherwise `default_config` applies.
class TracerConfiguratorConfiguration
{
public:
  TracerConfigConfiguration default_config;
  std::vector<TracerMatcherAndConfigConfiguration> tracers;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
