#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

#include "nerivant/common/key_value_iterable.h"

namespace nerivant::inline v1::common
{
// Adapts any container of (key, AttributeValue-convertible) pairs, such as a
// std::map, a std::vector of pairs or an initializer list, to KeyValueIterable
// without copying it. The container must outlive the view.
template <class Container>
class KeyValueIterableView final : public KeyValueIterable
{
public:
  explicit KeyValueIterableView(const Container &container) noexcept : container_(&container) {}

  bool ForEachKeyValue(nostd::function_ref<bool(nostd::string_view, AttributeValue)> callback)
      const noexcept override
  {
    for (const auto &[key, value] : *container_)
    {
      if (!callback(key, value))
      {
        return false;
      }
    }
    return true;
  }

  std::size_t size() const noexcept override
  {
    return static_cast<std::size_t>(std::distance(std::begin(*container_), std::end(*container_)));
  }

private:
  const Container *container_;
};
}  // namespace nerivant::inline v1::common
