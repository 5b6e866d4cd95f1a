/*
 * Supplies a Meter whose factory methods ignore name, description and unit and heap-allocate a new
 * no-op instrument. Synchronous instruments are built with std::make_unique and converted to the
 * base unique_ptr the interface returns; observable ones are built with std::make_shared. Nothing
 * is cached, so calls and threads share no state.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "nerivant/metrics/meter.h"
#include "nerivant/metrics/noop_instruments.h"

namespace nerivant::inline v1::metrics
{
// A meter whose instruments record nothing. Every call returns a fresh
// instrument, so callers may keep and drop them as with a real meter.
class NoopMeter final : public Meter
{
public:
  // The parameters are unnamed because they are ignored. No defaults are redeclared, so a call
  // through a NoopMeter itself needs all three arguments, while a call through Meter gets the base
  // defaults.
  nostd::unique_ptr<Counter<uint64_t>> CreateUInt64Counter(nostd::string_view,
                                                           nostd::string_view,
                                                           nostd::string_view) noexcept override
  {
    // A unique_ptr<NoopCounter<uint64_t>> converts to unique_ptr<Counter<uint64_t>> because
    // nostd::unique_ptr is std::unique_ptr and the class derives from Counter. Deleting through
    // the base runs the derived destructor because SynchronousInstrument's destructor is virtual.
    return std::make_unique<NoopCounter<uint64_t>>();
  }
  nostd::unique_ptr<Counter<double>> CreateDoubleCounter(nostd::string_view,
                                                         nostd::string_view,
                                                         nostd::string_view) noexcept override
  {
    return std::make_unique<NoopCounter<double>>();
  }

  nostd::unique_ptr<UpDownCounter<int64_t>> CreateInt64UpDownCounter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    // Two calls give two distinct objects, so a caller that drops one leaves any other untouched.
    return std::make_unique<NoopUpDownCounter<int64_t>>();
  }
  nostd::unique_ptr<UpDownCounter<double>> CreateDoubleUpDownCounter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    return std::make_unique<NoopUpDownCounter<double>>();
  }

  nostd::unique_ptr<Histogram<uint64_t>> CreateUInt64Histogram(nostd::string_view,
                                                               nostd::string_view,
                                                               nostd::string_view) noexcept override
  {
    return std::make_unique<NoopHistogram<uint64_t>>();
  }
  nostd::unique_ptr<Histogram<double>> CreateDoubleHistogram(nostd::string_view,
                                                             nostd::string_view,
                                                             nostd::string_view) noexcept override
  {
    return std::make_unique<NoopHistogram<double>>();
  }

  nostd::unique_ptr<Gauge<int64_t>> CreateInt64Gauge(nostd::string_view,
                                                     nostd::string_view,
                                                     nostd::string_view) noexcept override
  {
    return std::make_unique<NoopGauge<int64_t>>();
  }
  nostd::unique_ptr<Gauge<double>> CreateDoubleGauge(nostd::string_view,
                                                     nostd::string_view,
                                                     nostd::string_view) noexcept override
  {
    return std::make_unique<NoopGauge<double>>();
  }

  nostd::shared_ptr<ObservableInstrument> CreateInt64ObservableCounter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    // std::make_shared may place the instrument and its control block in one allocation. The
    // shared_ptr converts to the ObservableInstrument base, whose destructor is virtual.
    return std::make_shared<NoopObservableInstrument>();
  }
  nostd::shared_ptr<ObservableInstrument> CreateDoubleObservableCounter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    return std::make_shared<NoopObservableInstrument>();
  }
  nostd::shared_ptr<ObservableInstrument> CreateInt64ObservableUpDownCounter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    return std::make_shared<NoopObservableInstrument>();
  }
  nostd::shared_ptr<ObservableInstrument> CreateDoubleObservableUpDownCounter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    return std::make_shared<NoopObservableInstrument>();
  }
  nostd::shared_ptr<ObservableInstrument> CreateInt64ObservableGauge(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    // Gauges, counters and up-down counters all get the same class here, because no callback ever
    // runs that would tell them apart.
    return std::make_shared<NoopObservableInstrument>();
  }
  nostd::shared_ptr<ObservableInstrument> CreateDoubleObservableGauge(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view) noexcept override
  {
    return std::make_shared<NoopObservableInstrument>();
  }
};
}  // namespace nerivant::inline v1::metrics
