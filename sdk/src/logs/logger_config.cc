/*
 * A logger's settings as one value: Create sets the enabled flag, the minimum severity and
 * trace-based filtering together, and Default takes the class's member initializers.
 */
#include "nerivant/sdk/logs/logger_config.h"

namespace nerivant::inline v1::sdk::logs
{
LoggerConfig LoggerConfig::Create(bool enabled,
                                  nerivant::logs::Severity minimum_severity,
                                  bool trace_based) noexcept
{
  LoggerConfig config;
  config.enabled_          = enabled;
  config.minimum_severity_ = minimum_severity;
  config.trace_based_      = trace_based;
  return config;
}

LoggerConfig LoggerConfig::Default() noexcept
{
  return LoggerConfig{};
}
}  // namespace nerivant::inline v1::sdk::logs
