#pragma once

#include "nerivant/logs/logger.h"

namespace nerivant::inline v1::logs
{
// A logger that creates no records and drops whatever it is given. Also what
// an SDK hands out for a disabled logger.
class NoopLogger final : public Logger
{
public:
  using Logger::EmitLogRecord;

  nostd::string_view GetName() const noexcept override { return "noop logger"; }
  nostd::unique_ptr<LogRecord> CreateLogRecord() noexcept override { return nullptr; }
  void EmitLogRecord(nostd::unique_ptr<LogRecord> &&) noexcept override {}
  bool Enabled(Severity) const noexcept override { return false; }
};
}  // namespace nerivant::inline v1::logs
