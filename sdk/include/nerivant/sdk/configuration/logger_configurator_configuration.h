#pragma once

#include <vector>

#include "nerivant/sdk/configuration/logger_config_configuration.h"
#include "nerivant/sdk/configuration/logger_matcher_and_config_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Per-logger behaviour: the first matching entry of `loggers` wins,
// otherwise `default_config` applies.
class LoggerConfiguratorConfiguration
{
public:
  LoggerConfigConfiguration default_config;
  std::vector<LoggerMatcherAndConfigConfiguration> loggers;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
