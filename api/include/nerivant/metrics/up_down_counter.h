#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/attribute_list.h"
#include "nerivant/metrics/synchronous_instrument.h"

namespace nerivant::inline v1::metrics
{
// Records changes of a sum that may go down as well as up (queue length,
// open connections). T is int64_t or double.
template <class T>
class UpDownCounter : public SynchronousInstrument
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
