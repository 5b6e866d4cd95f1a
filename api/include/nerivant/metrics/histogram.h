#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/attribute_list.h"
#include "nerivant/metrics/synchronous_instrument.h"

namespace nerivant::inline v1::metrics
{
// Records values whose distribution matters (request durations, payload
// sizes). T is uint64_t or double.
template <class T>
class Histogram : public SynchronousInstrument
{
public:
  virtual void Record(T value) noexcept                                             = 0;
  virtual void Record(T value, const common::KeyValueIterable &attributes) noexcept = 0;

  void Record(T value, AttributeList attributes) noexcept
  {
    Record(value, AttributeListView{attributes});
  }
};
}  // namespace nerivant::inline v1::metrics
