#pragma once

#include <utility>

#include "nerivant/trace/span.h"

namespace nerivant::inline v1::trace
{
// A span that records nothing and only carries a span context: what
// propagators extract from headers and what the no-op tracer starts.
class DefaultSpan final : public Span
{
public:
  explicit DefaultSpan(SpanContext span_context) noexcept : span_context_(std::move(span_context))
  {
  }

  using Span::AddEvent;

  void SetAttribute(nostd::string_view, const common::AttributeValue &) noexcept override {}
  void AddEvent(nostd::string_view,
                std::chrono::system_clock::time_point,
                const common::KeyValueIterable &) noexcept override
  {
  }
  void AddLink(const SpanContext &, const common::KeyValueIterable &) noexcept override {}
  void SetStatus(StatusCode, nostd::string_view) noexcept override {}
  void UpdateName(nostd::string_view) noexcept override {}
  void End(const EndSpanOptions &) noexcept override {}

  SpanContext GetContext() const noexcept override { return span_context_; }
  bool IsRecording() const noexcept override { return false; }

private:
  SpanContext span_context_;
};
}  // namespace nerivant::inline v1::trace
