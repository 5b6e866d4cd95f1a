// The SDK's meter: makes the instruments of one scope and collects them.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "instruments.h"
#include "nerivant/metrics/meter.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/metrics/meter_context.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// Instruments of the same name, kind, value type, unit and description share
// one state, so creating an instrument twice adds to the same points (an
// observable one: the same instrument, whose callbacks feed one stream). A
// disabled meter, or one whose context is gone, hands out instruments that
// record nothing.
class Meter final : public nerivant::metrics::Meter
{
public:
  Meter(std::weak_ptr<MeterContext> context,
        std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope,
        bool enabled,
        std::shared_ptr<const std::atomic<bool>> recording);

  const sdk::instrumentationscope::InstrumentationScope &GetScope() const noexcept
  {
    return *scope_;
  }
  bool IsEnabled() const noexcept { return enabled_; }

  nostd::unique_ptr<nerivant::metrics::Counter<uint64_t>> CreateUInt64Counter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::Counter<double>> CreateDoubleCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::UpDownCounter<int64_t>> CreateInt64UpDownCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::UpDownCounter<double>> CreateDoubleUpDownCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::Histogram<uint64_t>> CreateUInt64Histogram(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::Histogram<double>> CreateDoubleHistogram(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::Gauge<int64_t>> CreateInt64Gauge(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::unique_ptr<nerivant::metrics::Gauge<double>> CreateDoubleGauge(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;

  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> CreateInt64ObservableCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> CreateDoubleObservableCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> CreateInt64ObservableUpDownCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> CreateDoubleObservableUpDownCounter(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> CreateInt64ObservableGauge(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;
  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> CreateDoubleObservableGauge(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit) noexcept override;

  // From `now` on, the synchronous instruments made so far also record for
  // `reader` (those made later learn of it from the meter context).
  void AddReader(const ReaderRef &reader, TimePoint now);

  // Appends this meter's streams as `reader` sees them at `now`.
  void Collect(const ReaderRef &reader, TimePoint now, std::vector<MetricData> &out);

private:
  // REQUIRES: mutex_ held. One Warning line per instrument whose name
  // differs from the new one's only in case.
  void WarnOfNameConflicts(const InstrumentDescriptor &descriptor) const;

  template <class Api, template <class> class Impl, template <class> class Noop, class T>
  nostd::unique_ptr<Api> MakeSync(nostd::string_view name,
                                  nostd::string_view description,
                                  nostd::string_view unit,
                                  InstrumentType type) noexcept;
  template <class T>
  nostd::shared_ptr<nerivant::metrics::ObservableInstrument> MakeObservable(
      nostd::string_view name,
      nostd::string_view description,
      nostd::string_view unit,
      InstrumentType type) noexcept;

  const std::weak_ptr<MeterContext> context_;
  const std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope_;
  const bool enabled_;
  const std::shared_ptr<const std::atomic<bool>> recording_;

  std::mutex mutex_;
  std::vector<std::shared_ptr<SyncInstrumentState>> sync_;
  // The application owns observable instruments: once it drops one, its
  // callbacks stop and so does its stream.
  std::vector<std::weak_ptr<ObservableCollectable>> observables_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
