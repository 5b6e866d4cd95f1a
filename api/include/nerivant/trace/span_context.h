#pragma once

#include <utility>

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/trace/span_id.h"
#include "nerivant/trace/trace_flags.h"
#include "nerivant/trace/trace_id.h"
#include "nerivant/trace/trace_state.h"

namespace nerivant::inline v1::trace
{
// The part of a span that crosses process boundaries: ids, flags, trace
// state, and whether it came from another process. A plain value; the trace
// state is immutable and shared between copies.
class SpanContext
{
public:
  // The invalid span context: zero ids, no flags, local.
  SpanContext() noexcept = default;

  // A null `trace_state` stands for the empty one, so trace_state() is never null.
  SpanContext(TraceId trace_id,
              SpanId span_id,
              TraceFlags trace_flags,
              bool is_remote,
              nostd::shared_ptr<TraceState> trace_state = nullptr) noexcept
      : trace_id_(trace_id),
        span_id_(span_id),
        trace_flags_(trace_flags),
        is_remote_(is_remote),
        trace_state_(std::move(trace_state))
  {
  }

  static SpanContext GetInvalid() noexcept { return SpanContext(); }

  const TraceId &trace_id() const noexcept { return trace_id_; }
  const SpanId &span_id() const noexcept { return span_id_; }
  TraceFlags trace_flags() const noexcept { return trace_flags_; }
  const nostd::shared_ptr<TraceState> &trace_state() const noexcept
  {
    if (trace_state_)
    {
      return trace_state_;
    }
    // Spans without trace state share this one. Holding null instead of a
    // copy of it keeps every span start and context copy off one
    // process-wide reference count that all threads would contend for.
    static const nostd::shared_ptr<TraceState> empty = TraceState::GetDefault();
    return empty;
  }

  // Valid when both ids are non-zero.
  bool IsValid() const noexcept { return trace_id_.IsValid() && span_id_.IsValid(); }
  bool IsRemote() const noexcept { return is_remote_; }
  bool IsSampled() const noexcept { return trace_flags_.IsSampled(); }

  // Same span: equal ids and flags (trace state and origin are not compared).
  bool operator==(const SpanContext &other) const noexcept
  {
    return trace_id_ == other.trace_id_ && span_id_ == other.span_id_ &&
           trace_flags_ == other.trace_flags_;
  }
  bool operator!=(const SpanContext &other) const noexcept { return !(*this == other); }

private:
  TraceId trace_id_;
  SpanId span_id_;
  TraceFlags trace_flags_;
  bool is_remote_ = false;
  nostd::shared_ptr<TraceState> trace_state_;
};
}  // namespace nerivant::inline v1::trace
