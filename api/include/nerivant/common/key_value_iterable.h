#pragma once

#include <cstddef>

#include "nerivant/common/attribute_value.h"
#include "nerivant/nostd/function_ref.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::common
{
// Read-only view of a key/value collection handed across the API without
// committing to a container type.
class KeyValueIterable
{
public:
  virtual ~KeyValueIterable() = default;

  // Calls `callback` for every pair until it returns false. Returns false
  // when the walk was stopped early, true otherwise.
  virtual bool ForEachKeyValue(
      nostd::function_ref<bool(nostd::string_view, AttributeValue)> callback) const noexcept = 0;

  virtual std::size_t size() const noexcept = 0;
};
}  // namespace nerivant::inline v1::common
