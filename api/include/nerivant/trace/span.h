#pragma once

#include <array>
#include <chrono>
#include <utility>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/trace/end_span_options.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/status_code.h"

namespace nerivant::inline v1::trace
{
// One operation of a trace. Spans are shared between the code that started
// them and the contexts that carry them, so every operation may be called
// from any thread, and calls after End are ignored. A span that is not
// recording ignores every change; only its context matters.
class Span
{
public:
  virtual ~Span() = default;

  virtual void SetAttribute(nostd::string_view key,
                            const common::AttributeValue &value) noexcept = 0;

  virtual void AddEvent(nostd::string_view name,
                        std::chrono::system_clock::time_point timestamp,
                        const common::KeyValueIterable &attributes) noexcept = 0;

  void AddEvent(nostd::string_view name) noexcept
  {
    AddEvent(name, std::chrono::system_clock::now(), NoAttributes());
  }
  void AddEvent(nostd::string_view name, const common::KeyValueIterable &attributes) noexcept
  {
    AddEvent(name, std::chrono::system_clock::now(), attributes);
  }

  // Links this span to another one, in this trace or another, after start.
  virtual void AddLink(const SpanContext &target,
                       const common::KeyValueIterable &attributes) noexcept = 0;

  // The description is kept only with kError.
  virtual void SetStatus(StatusCode code, nostd::string_view description = {}) noexcept = 0;

  virtual void UpdateName(nostd::string_view name) noexcept = 0;

  virtual void End(const EndSpanOptions &options = {}) noexcept = 0;

  virtual SpanContext GetContext() const noexcept = 0;

  virtual bool IsRecording() const noexcept = 0;

protected:
  static const common::KeyValueIterable &NoAttributes() noexcept
  {
    static const std::array<std::pair<nostd::string_view, common::AttributeValue>, 0> none{};
    static const common::KeyValueIterableView<decltype(none)> view(none);
    return view;
  }
};
}  // namespace nerivant::inline v1::trace
