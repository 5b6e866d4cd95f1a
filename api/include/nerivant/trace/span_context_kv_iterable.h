#pragma once

#include <cstddef>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/function_ref.h"
#include "nerivant/trace/span_context.h"

namespace nerivant::inline v1::trace
{
// Read-only view of a span's links: span contexts, each with its attributes,
// handed across the API without committing to a container type.
class SpanContextKeyValueIterable
{
public:
  virtual ~SpanContextKeyValueIterable() = default;

  // Calls `callback` for every link until it returns false. Returns false
  // when the walk was stopped early, true otherwise. The attributes are only
  // valid during the call.
  virtual bool ForEachKeyValue(
      nostd::function_ref<bool(SpanContext, const common::KeyValueIterable &)> callback)
      const noexcept = 0;

  virtual std::size_t size() const noexcept = 0;
};
}  // namespace nerivant::inline v1::trace
