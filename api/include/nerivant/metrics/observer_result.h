#pragma once

#include <cstdint>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/attribute_list.h"
#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::metrics
{
// Where an asynchronous instrument's callback reports its observations; valid
// only for the duration of the callback. One observation per attribute set:
// a second one for the same set replaces the first.
template <class T>
class ObserverResultT
{
public:
  virtual ~ObserverResultT() = default;

  virtual void Observe(T value) noexcept                                             = 0;
  virtual void Observe(T value, const common::KeyValueIterable &attributes) noexcept = 0;

  void Observe(T value, AttributeList attributes) noexcept
  {
    Observe(value, AttributeListView{attributes});
  }
};

// The result handed to a callback holds the alternative matching the value
// type the instrument was created with (Int64... or Double...); never null.
using ObserverResult = nostd::variant<ObserverResultT<int64_t> *, ObserverResultT<double> *>;
}  // namespace nerivant::inline v1::metrics
