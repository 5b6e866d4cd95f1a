#pragma once

#include <memory>

#include "nerivant/trace/default_span.h"
#include "nerivant/trace/span_in_context.h"
#include "nerivant/trace/tracer.h"

namespace nerivant::inline v1::trace
{
// Records nothing. Its spans carry the parent's span context, so a trace
// passes unchanged through code whose tracer is a no-op.
class NoopTracer final : public Tracer
{
public:
  using Tracer::StartSpan;

  nostd::shared_ptr<Span> StartSpan(nostd::string_view /* name */,
                                    const common::KeyValueIterable & /* attributes */,
                                    const SpanContextKeyValueIterable & /* links */,
                                    const StartSpanOptions &options) noexcept override
  {
    const SpanContext parent = GetParentSpanContext(options);
    if (!parent.IsValid())
    {
      return GetSpan(context::Context{});  // the shared invalid span
    }
    return std::make_shared<DefaultSpan>(parent);
  }

  bool Enabled() const noexcept override { return false; }
};
}  // namespace nerivant::inline v1::trace
