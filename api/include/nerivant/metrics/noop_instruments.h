/*
 * Implements every instrument interface with empty bodies, templated on the value type so that
 * each Meter method has a matching class.
 */
#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/counter.h"
#include "nerivant/metrics/gauge.h"
#include "nerivant/metrics/histogram.h"
#include "nerivant/metrics/observable_instrument.h"
#include "nerivant/metrics/up_down_counter.h"

namespace nerivant::inline v1::metrics
{
// Instruments that accept every call and record nothing. Observable ones
// never run their callbacks. Also what an SDK hands out for a disabled meter.
template <class T>
class NoopCounter final : public Counter<T>
{
public:
  using Counter<T>::Add;
  // Declaring these overrides would hide the base AttributeList overload. The using-declaration
  // above keeps it callable, and it forwards here.
  void Add(T) noexcept override {}
  void Add(T, const common::KeyValueIterable &) noexcept override {}
};

// Has the same shape as NoopCounter; only the base class, and so the allowed T, differ.
template <class T>
class NoopUpDownCounter final : public UpDownCounter<T>
{
public:
  using UpDownCounter<T>::Add;
  void Add(T) noexcept override {}
  void Add(T, const common::KeyValueIterable &) noexcept override {}
};

template <class T>
class NoopHistogram final : public Histogram<T>
{
public:
  using Histogram<T>::Record;
  void Record(T) noexcept override {}
  void Record(T, const common::KeyValueIterable &) noexcept override {}
};

template <class T>
class NoopGauge final : public Gauge<T>
{
public:
  using Gauge<T>::Record;
  void Record(T) noexcept override {}
  void Record(T, const common::KeyValueIterable &) noexcept override {}
};

class NoopObservableInstrument final : public ObservableInstrument
{
public:
  // Neither pointer is stored, so state is never used and removal has nothing to find.
  void AddCallback(ObservableCallbackPtr, void *) noexcept override {}
  void RemoveCallback(ObservableCallbackPtr, void *) noexcept override {}
};
}  // namespace nerivant::inline v1::metrics
