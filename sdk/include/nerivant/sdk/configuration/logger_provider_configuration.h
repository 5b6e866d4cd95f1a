#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/log_record_limits_configuration.h"
#include "nerivant/sdk/configuration/log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/logger_configurator_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The logger provider.
class LoggerProviderConfiguration
{
public:
  // In file order; never empty once parsed.
  std::vector<std::unique_ptr<LogRecordProcessorConfiguration>> processors;
  std::unique_ptr<LogRecordLimitsConfiguration> limits;
  std::unique_ptr<LoggerConfiguratorConfiguration> logger_configurator;
};
}  // namespace nerivant::inline v1::sdk::configuration
