#pragma once

#include <string>

#include "nerivant/sdk/configuration/logger_config_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The config of the loggers whose name matches `name`.
class LoggerMatcherAndConfigConfiguration
{
public:
  std::string name;  // pattern with "*" and "?" wildcards
  LoggerConfigConfiguration config;
};
}  // namespace nerivant::inline v1::sdk::configuration
