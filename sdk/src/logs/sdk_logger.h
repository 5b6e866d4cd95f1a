#pragma once

// The SDK's logger, what its loggers share, and the record they hand out.

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "nerivant/logs/logger.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/instrumentationscope/record_references.h"
#include "nerivant/sdk/logs/log_record_limits.h"
#include "nerivant/sdk/logs/log_record_processor.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::logs::detail
{
// Everything a provider's loggers share. Fixed once constructed (but for
// the shutdown flag), so any thread may read it without a lock.
//
// Records refer to the resource and to their logger's scope without owning
// them. Both are kept in one shared owner that every processor is given
// (LogRecordProcessor::KeepAlive), so they outlive an export still running
// after the context is gone.
class LoggerContext
{
public:
  LoggerContext(std::vector<std::unique_ptr<LogRecordProcessor>> &&processors,
                const sdk::resource::Resource &resource,
                std::unique_ptr<LoggerConfigurator> configurator,
                const LogRecordLimits &limits);
  LoggerContext(const LoggerContext &)            = delete;
  LoggerContext &operator=(const LoggerContext &) = delete;

  const std::vector<std::unique_ptr<LogRecordProcessor>> &processors() const noexcept
  {
    return processors_;
  }
  const sdk::resource::Resource &resource() const noexcept { return referenced_->resource(); }
  const LoggerConfigurator &configurator() const noexcept { return *configurator_; }
  const LogRecordLimits &limits() const noexcept { return limits_; }

  // Reach every processor within the one timeout. A second Shutdown does
  // nothing and returns false; ForceFlush after Shutdown returns false.
  bool ForceFlush(LogRecordProcessor::Timeout timeout) noexcept;
  bool Shutdown(LogRecordProcessor::Timeout timeout) noexcept;
  bool IsShutdown() const noexcept { return shutdown_.load(std::memory_order_acquire); }

  // Takes `scope` into the shared owner of what records refer to and
  // returns it; it stays valid as long as the context and anything its
  // processors still run. Any thread may call it.
  const sdk::instrumentationscope::InstrumentationScope &KeepScope(
      std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
  {
    return referenced_->KeepScope(std::move(scope));
  }

private:
  const std::shared_ptr<sdk::instrumentationscope::detail::RecordReferences> referenced_;
  std::unique_ptr<LoggerConfigurator> configurator_;
  LogRecordLimits limits_;
  std::vector<std::unique_ptr<LogRecordProcessor>> processors_;
  std::atomic<bool> shutdown_{false};
};

class SdkLogger final : public nerivant::logs::Logger
{
public:
  SdkLogger(std::shared_ptr<LoggerContext> context,
            std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope);

  using nerivant::logs::Logger::EmitLogRecord;
  nostd::string_view GetName() const noexcept override;
  nostd::unique_ptr<nerivant::logs::LogRecord> CreateLogRecord() noexcept override;
  void EmitLogRecord(nostd::unique_ptr<nerivant::logs::LogRecord> &&record) noexcept override;
  bool Enabled(nerivant::logs::Severity severity) const noexcept override
  {
    return Records() && Admits(severity);
  }

  const sdk::instrumentationscope::InstrumentationScope &scope() const noexcept { return scope_; }

private:
  // Whether this logger may emit anything at all now.
  bool Records() const noexcept { return records_ && !context_->IsShutdown(); }
  bool Admits(nerivant::logs::Severity severity) const noexcept
  {
    return severity == nerivant::logs::Severity::kInvalid || severity >= minimum_severity_;
  }

  const std::shared_ptr<LoggerContext> context_;
  const sdk::instrumentationscope::InstrumentationScope &scope_;  // kept by the context
  // From the config of the scope, and false without processors.
  bool records_;
  nerivant::logs::Severity minimum_severity_;
  bool trace_based_;
};
}  // namespace nerivant::inline v1::sdk::logs::detail
