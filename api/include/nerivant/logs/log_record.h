#pragma once

#include <chrono>

#include "nerivant/common/attribute_value.h"
#include "nerivant/logs/severity.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/trace/span_id.h"
#include "nerivant/trace/trace_flags.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::inline v1::logs
{
// A log record being filled before it is emitted through the Logger that
// created it. Write-only: each setter copies what it keeps, so strings and
// arrays passed in may die after the call. Not meant to be shared between
// threads while it is being filled.
class LogRecord
{
public:
  virtual ~LogRecord() = default;

  // When the event happened.
  virtual void SetTimestamp(std::chrono::system_clock::time_point timestamp) noexcept = 0;
  // When the record was seen by the logging pipeline.
  virtual void SetObservedTimestamp(std::chrono::system_clock::time_point timestamp) noexcept = 0;
  virtual void SetSeverity(Severity severity) noexcept                                        = 0;
  virtual void SetBody(const common::AttributeValue &body) noexcept                           = 0;
  // Setting a key again replaces its value.
  virtual void SetAttribute(nostd::string_view key,
                            const common::AttributeValue &value) noexcept = 0;
  // Names the kind of event this record is, for records that are events.
  virtual void SetEventName(nostd::string_view name) noexcept = 0;

  // The span the record was written in, if any.
  virtual void SetTraceId(const trace::TraceId &trace_id) noexcept          = 0;
  virtual void SetSpanId(const trace::SpanId &span_id) noexcept             = 0;
  virtual void SetTraceFlags(const trace::TraceFlags &trace_flags) noexcept = 0;
};
}  // namespace nerivant::inline v1::logs
