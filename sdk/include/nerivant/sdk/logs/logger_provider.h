#pragma once

#include <chrono>

#include "nerivant/logs/logger_provider.h"

namespace nerivant::inline v1::sdk::logs
{
// The SDK's logger provider: what a configuration builds and installs as the
// process-wide provider. Besides handing out loggers it can push out what is
// buffered and be shut down, both of which reach every processor.
class LoggerProvider : public nerivant::logs::LoggerProvider
{
public:
  using Timeout = std::chrono::microseconds;

  // Both return false when a processor failed or the timeout ran out. After
  // Shutdown, loggers handed out drop their records; a second Shutdown does
  // nothing and returns false.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;
};
}  // namespace nerivant::inline v1::sdk::logs
