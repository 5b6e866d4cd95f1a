#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/attribute_list.h"
#include "nerivant/metrics/synchronous_instrument.h"

namespace nerivant::inline v1::metrics
{
// Records increments of a monotonic sum (bytes sent, requests served).
// T is uint64_t or double; a negative double is a caller error that the SDK
// drops rather than letting the sum decrease.
template <class T>
class Counter : public SynchronousInstrument
{
public:
  virtual void Add(T value) noexcept                                             = 0;
  virtual void Add(T value, const common::KeyValueIterable &attributes) noexcept = 0;

  void Add(T value, AttributeList attributes) noexcept
  {
    Add(value, AttributeListView{attributes});
  }
};
}  // namespace nerivant::inline v1::metrics
