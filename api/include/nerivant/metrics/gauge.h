#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/attribute_list.h"
#include "nerivant/metrics/synchronous_instrument.h"

namespace nerivant::inline v1::metrics
{
// Records the current value of something that is sampled, not summed
// (temperature, memory in use): only the latest value per attribute set
// counts. T is int64_t or double.
template <class T>
class Gauge : public SynchronousInstrument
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
