#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/trace/span_context_kv_iterable.h"

namespace nerivant::inline v1::trace
{
// Adapts a container of (SpanContext, attribute container) pairs, such as a
// std::vector of pairs whose second member is a std::map, to
// SpanContextKeyValueIterable without copying it. The container must outlive
// the view.
template <class Container>
class SpanContextKeyValueIterableView final : public SpanContextKeyValueIterable
{
public:
  explicit SpanContextKeyValueIterableView(const Container &links) noexcept : links_(&links) {}

  bool ForEachKeyValue(nostd::function_ref<bool(SpanContext, const common::KeyValueIterable &)>
                           callback) const noexcept override
  {
    for (const auto &[span_context, attributes] : *links_)
    {
      const common::KeyValueIterableView<std::decay_t<decltype(attributes)>> view(attributes);
      if (!callback(span_context, view))
      {
        return false;
      }
    }
    return true;
  }

  std::size_t size() const noexcept override
  {
    return static_cast<std::size_t>(std::distance(std::begin(*links_), std::end(*links_)));
  }

private:
  const Container *links_;
};
}  // namespace nerivant::inline v1::trace
