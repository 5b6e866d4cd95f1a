#pragma once

#include "nerivant/logs/severity.h"

namespace nerivant::inline v1::sdk::logs
{
// How a logger behaves, as chosen per instrumentation scope by the logger
// configurator: whether it emits at all, the least severity it keeps (a record
// with no severity is always kept), and whether it keeps only records written
// inside a sampled span.
class LoggerConfig
{
public:
  // Same as Default().
  LoggerConfig() noexcept = default;

  static LoggerConfig Create(bool enabled,
                             nerivant::logs::Severity minimum_severity,
                             bool trace_based) noexcept;

  // Enabled, no minimum severity, not trace-based: every record is kept.
  static LoggerConfig Default() noexcept;

  bool IsEnabled() const noexcept { return enabled_; }
  nerivant::logs::Severity GetMinimumSeverity() const noexcept { return minimum_severity_; }
  bool IsTraceBased() const noexcept { return trace_based_; }

  bool operator==(const LoggerConfig &) const noexcept = default;

private:
  bool enabled_{true};
  nerivant::logs::Severity minimum_severity_{nerivant::logs::Severity::kInvalid};
  bool trace_based_{false};
};
}  // namespace nerivant::inline v1::sdk::logs
