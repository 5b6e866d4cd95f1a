#pragma once

#include <memory>

#include "nerivant/sdk/configuration/logger_configurator_configuration.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/logs/logger_config.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the logger configurator of "logger_configurator/development".
// `model` belongs to the configuration: use it during the call, never keep it.
class LoggerConfiguratorBuilder
{
public:
  virtual ~LoggerConfiguratorBuilder() = default;
  virtual std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::logs::LoggerConfig>>
  Build(const LoggerConfiguratorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
