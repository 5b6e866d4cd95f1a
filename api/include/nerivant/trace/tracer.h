#pragma once

#include <array>
#include <utility>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/context/runtime_context.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/unique_ptr.h"
#include "nerivant/trace/span.h"
#include "nerivant/trace/span_context_kv_iterable.h"
#include "nerivant/trace/span_context_kv_iterable_view.h"
#include "nerivant/trace/span_in_context.h"
#include "nerivant/trace/span_start_options.h"

namespace nerivant::inline v1::trace
{
// Starts spans for one instrumentation scope. Safe to call from any thread.
class Tracer
{
public:
  virtual ~Tracer() = default;

  // Starts a span; the parent comes from `options` (see StartSpanOptions).
  // Never null. The span is not made current: see WithActiveSpan.
  virtual nostd::shared_ptr<Span> StartSpan(nostd::string_view name,
                                            const common::KeyValueIterable &attributes,
                                            const SpanContextKeyValueIterable &links,
                                            const StartSpanOptions &options = {}) noexcept = 0;

  nostd::shared_ptr<Span> StartSpan(nostd::string_view name,
                                    const StartSpanOptions &options = {}) noexcept
  {
    return StartSpan(name, NoAttributes(), NoLinks(), options);
  }

  nostd::shared_ptr<Span> StartSpan(nostd::string_view name,
                                    const common::KeyValueIterable &attributes,
                                    const StartSpanOptions &options = {}) noexcept
  {
    return StartSpan(name, attributes, NoLinks(), options);
  }

  // False when spans of this tracer are never recorded, so instrumentation
  // may skip preparing attributes.
  virtual bool Enabled() const noexcept { return true; }

  // Makes `span` the span of the current context until the token goes.
  static nostd::unique_ptr<context::Token> WithActiveSpan(const nostd::shared_ptr<Span> &span)
  {
    return context::RuntimeContext::Attach(SetSpan(context::RuntimeContext::GetCurrent(), span));
  }

  static nostd::shared_ptr<Span> GetCurrentSpan() noexcept { return trace::GetCurrentSpan(); }

private:
  using NoAttributeList = std::array<std::pair<nostd::string_view, common::AttributeValue>, 0>;

  static const common::KeyValueIterable &NoAttributes() noexcept
  {
    static const NoAttributeList none{};
    static const common::KeyValueIterableView<NoAttributeList> view(none);
    return view;
  }

  static const SpanContextKeyValueIterable &NoLinks() noexcept
  {
    using NoLinkList = std::array<std::pair<SpanContext, NoAttributeList>, 0>;
    static const NoLinkList none{};
    static const SpanContextKeyValueIterableView<NoLinkList> view(none);
    return view;
  }
};
}  // namespace nerivant::inline v1::trace
