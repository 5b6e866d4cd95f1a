/*
 * Declares the abstract factory a scope uses to get its instruments, with one method for each pair
 * of instrument kind and value type. Synchronous instruments come back as unique_ptr, so the
 * caller is their only owner and dropping the pointer ends the instrument. Observable ones come
 * back as shared_ptr to the common ObservableInstrument base. NoopMeter implements every method
 * with empty instruments.
 */
#pragma once

#include <cstdint>

#include "nerivant/metrics/counter.h"
#include "nerivant/metrics/gauge.h"
#include "nerivant/metrics/histogram.h"
#include "nerivant/metrics/observable_instrument.h"
#include "nerivant/metrics/up_down_counter.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/unique_ptr.h"

namespace nerivant::inline v1::metrics
{
// Creates the instruments of one instrumentation scope. Every operation is
// safe to call from any thread and never fails: a meter that cannot record
// returns instruments that ignore their measurements.
//
// Observable instruments are shared: the SDK may keep one alive while a
// collection runs its callbacks, after the application has dropped it.
class Meter
{
public:
  // Virtual so that a concrete meter held through shared_ptr<Meter> or a Meter pointer is
  // destroyed through its own destructor.
  virtual ~Meter() = default;

  // Description and unit default to empty, so a name alone is enough. These defaults come from the
  // type the call is made through (Meter here), not from an override.
  virtual nostd::unique_ptr<Counter<uint64_t>> CreateUInt64Counter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::unique_ptr<Counter<double>> CreateDoubleCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;

  // Takes a signed value type, unlike the counters, because an up-down sum may decrease.
  virtual nostd::unique_ptr<UpDownCounter<int64_t>> CreateInt64UpDownCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::unique_ptr<UpDownCounter<double>> CreateDoubleUpDownCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;

  virtual nostd::unique_ptr<Histogram<uint64_t>> CreateUInt64Histogram(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::unique_ptr<Histogram<double>> CreateDoubleHistogram(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;

  // Gauges use int64_t rather than uint64_t, so negative readings fit.
  virtual nostd::unique_ptr<Gauge<int64_t>> CreateInt64Gauge(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::unique_ptr<Gauge<double>> CreateDoubleGauge(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;

  // The Int64 or Double in the name decides which ObserverResult alternative the registered
  // callbacks receive, even though every observable kind returns the same type.
  virtual nostd::shared_ptr<ObservableInstrument> CreateInt64ObservableCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::shared_ptr<ObservableInstrument> CreateDoubleObservableCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;

  virtual nostd::shared_ptr<ObservableInstrument> CreateInt64ObservableUpDownCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::shared_ptr<ObservableInstrument> CreateDoubleObservableUpDownCounter(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;

  virtual nostd::shared_ptr<ObservableInstrument> CreateInt64ObservableGauge(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
  virtual nostd::shared_ptr<ObservableInstrument> CreateDoubleObservableGauge(
      nostd::string_view name,
      nostd::string_view description = "",
      nostd::string_view unit        = "") noexcept = 0;
};
}  // namespace nerivant::inline v1::metrics
