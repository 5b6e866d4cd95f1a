#pragma once

#include <memory>

#include "nerivant/sdk/configuration/tracer_configurator_configuration.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/trace/tracer_config.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the tracer configurator of "tracer_configurator/development".
// `model` belongs to the configuration: use it during the call, never keep it.
class TracerConfiguratorBuilder
{
public:
  virtual ~TracerConfiguratorBuilder() = default;
  virtual std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::trace::TracerConfig>>
  Build(const TracerConfiguratorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
