#pragma once

#include <memory>

#include "nerivant/context/context.h"
#include "nerivant/context/runtime_context.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/variant.h"
#include "nerivant/trace/default_span.h"
#include "nerivant/trace/span.h"
#include "nerivant/trace/span_start_options.h"

// The span a context carries: the active span of in-process code, or the
// remote parent a propagator extracted.
namespace nerivant::inline v1::trace
{
inline constexpr nostd::string_view kSpanKey = "active_span";

// The span of `context`; a shared invalid DefaultSpan when it carries none,
// so callers can always ask for a span context.
inline nostd::shared_ptr<Span> GetSpan(const context::Context &context) noexcept
{
  const context::ContextValue value = context.GetValue(kSpanKey);
  if (const auto *span = nostd::get_if<nostd::shared_ptr<Span>>(&value); span && *span)
  {
    return *span;
  }
  static const nostd::shared_ptr<Span> invalid =
      std::make_shared<DefaultSpan>(SpanContext::GetInvalid());
  return invalid;
}

inline context::Context SetSpan(const context::Context &context,
                                const nostd::shared_ptr<Span> &span)
{
  return context.SetValue(kSpanKey, span);
}

// The span of the current context of this thread.
inline nostd::shared_ptr<Span> GetCurrentSpan() noexcept
{
  return GetSpan(context::RuntimeContext::GetCurrent());
}

// The span context a span started with `options` descends from (invalid for
// a root span), as StartSpanOptions::parent describes.
inline SpanContext GetParentSpanContext(const StartSpanOptions &options) noexcept
{
  if (const auto *span_context = nostd::get_if<SpanContext>(&options.parent))
  {
    return *span_context;
  }
  if (const auto *context = nostd::get_if<context::Context>(&options.parent))
  {
    return GetSpan(*context)->GetContext();
  }
  return GetCurrentSpan()->GetContext();
}
}  // namespace nerivant::inline v1::trace
