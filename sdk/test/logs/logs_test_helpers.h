/*
 * Shared helpers for the logs SDK tests. A collector and exporter pair stores each exported
 * record, so tests can count and inspect what a provider produced. CurrentSpan makes a given span
 * context current for a scope, and SpanContextWith builds such contexts. Together they let a test
 * decide which trace context is current while it emits records.
 */
#pragma once

// A collecting log record exporter and a provider built around it, shared by
// the logs SDK tests.

#include <memory>
#include <utility>
#include <vector>

#include "../common/collecting_exporter.h"
#include "nerivant/context/runtime_context.h"
#include "nerivant/sdk/logs/log_record_data.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "nerivant/sdk/logs/simple_log_record_processor.h"
#include "nerivant/trace/default_span.h"
#include "nerivant/trace/span_in_context.h"

namespace nerivant::sdk::logs::testing
{
using Collected = sdk::common::testing::CollectedRecords<LogRecordData>;
using CollectingExporter =
    sdk::common::testing::CollectingExporterFor<LogRecordData, LogRecordExporter>;

// Makes a span with `span_context` the current one while it lives.
class CurrentSpan
{
public:
  // Attach makes current a copy of the current context that holds a DefaultSpan for span_context.
  // The returned token is kept in token_, and the context stays attached for as long as the token
  // exists.
  explicit CurrentSpan(const nerivant::trace::SpanContext &span_context)
      : token_(context::RuntimeContext::Attach(
            nerivant::trace::SetSpan(context::RuntimeContext::GetCurrent(),
                                     std::make_shared<nerivant::trace::DefaultSpan>(span_context))))
  {
  }

private:
  nostd::unique_ptr<context::Token> token_;
};

// The trace and span ids are fixed, nonzero and the same on every call; only the sampled flag
// varies, so a record's ids can be compared with any context from here.
inline nerivant::trace::SpanContext SpanContextWith(bool sampled)
{
  const std::uint8_t trace_id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::uint8_t span_id[8]   = {8, 7, 6, 5, 4, 3, 2, 1};
  return nerivant::trace::SpanContext(
      nerivant::trace::TraceId(trace_id), nerivant::trace::SpanId(span_id),
      nerivant::trace::TraceFlags(sampled ? nerivant::trace::TraceFlags::kIsSampled : 0), false);
}
}  // namespace nerivant::sdk::logs::testing
