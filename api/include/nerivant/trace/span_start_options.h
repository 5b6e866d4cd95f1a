#pragma once

#include <chrono>

#include "nerivant/context/context.h"
#include "nerivant/nostd/variant.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/span_kind.h"

namespace nerivant::inline v1::trace
{
// How a span is started. Zero time points mean "now".
struct StartSpanOptions
{
  std::chrono::system_clock::time_point start_system_time{};
  std::chrono::steady_clock::time_point start_steady_time{};

  // The parent: the span of a context, an explicit span context, or (the
  // default, monostate) the span of the current context. An invalid span
  // context makes a root span whatever is current.
  nostd::variant<nostd::monostate, SpanContext, context::Context> parent;

  SpanKind kind = SpanKind::kInternal;
};
}  // namespace nerivant::inline v1::trace
