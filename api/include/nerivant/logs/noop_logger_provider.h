#pragma once

#include <memory>

#include "nerivant/logs/logger_provider.h"
#include "nerivant/logs/noop_logger.h"

namespace nerivant::inline v1::logs
{
// What the process-wide slot holds until an SDK is installed: every scope
// gets the same no-op logger.
class NoopLoggerProvider final : public LoggerProvider
{
public:
  using LoggerProvider::GetLogger;
  nostd::shared_ptr<Logger> GetLogger(nostd::string_view,
                                      nostd::string_view,
                                      nostd::string_view,
                                      const common::KeyValueIterable *) noexcept override
  {
    return logger_;
  }

private:
  nostd::shared_ptr<Logger> logger_ = std::make_shared<NoopLogger>();
};
}  // namespace nerivant::inline v1::logs
