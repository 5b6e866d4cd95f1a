#pragma once

#include <memory>

#include "nerivant/sdk/configuration/meter_configurator_configuration.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/metrics/meter_config.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the meter configurator of "meter_configurator/development".
// `model` belongs to the configuration: use it during the call, never keep it.
class MeterConfiguratorBuilder
{
public:
  virtual ~MeterConfiguratorBuilder() = default;
  virtual std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::metrics::MeterConfig>>
  Build(const MeterConfiguratorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
