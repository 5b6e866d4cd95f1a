#pragma once

#include "nerivant/logs/logger_provider.h"
#include "nerivant/nostd/shared_ptr.h"

namespace nerivant::inline v1::logs
{
// The process-wide logger provider. It always holds a provider (a no-op one
// until something is installed), so readers never get null, whatever other
// threads set meanwhile.
class Provider
{
public:
  static nostd::shared_ptr<LoggerProvider> GetLoggerProvider() noexcept;

  // Replaces the process-wide provider; null installs a new no-op provider.
  // Callers that already got the previous provider keep it alive.
  static void SetLoggerProvider(const nostd::shared_ptr<LoggerProvider> &provider) noexcept;
};
}  // namespace nerivant::inline v1::logs
