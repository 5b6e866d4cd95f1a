// The SDK's instruments: thin fronts over the state their meter keeps, so
// that dropping an instrument loses nothing recorded.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "nerivant/metrics/counter.h"
#include "nerivant/metrics/gauge.h"
#include "nerivant/metrics/histogram.h"
#include "nerivant/metrics/observable_instrument.h"
#include "nerivant/metrics/up_down_counter.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "streams.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// Records into the state, after the checks on the value: counters and
// histograms drop negative values and NaN, and unsigned values beyond what
// a signed 64-bit point holds are dropped, with one Warning line per
// instrument for all of them.
template <class T, bool kNonNegative>
class Recorder
{
public:
  explicit Recorder(std::shared_ptr<SyncInstrumentState> state) : state_(std::move(state)) {}

  void Record(T value, const nerivant::common::KeyValueIterable *attributes) noexcept
  {
    if constexpr (kNonNegative && std::is_floating_point_v<T>)
    {
      if (!(value >= 0))
      {
        Refuse("negative or NaN", value);
        return;
      }
    }
    if constexpr (std::is_unsigned_v<T>)
    {
      if (value > static_cast<T>(std::numeric_limits<int64_t>::max()))
      {
        Refuse("out-of-range", value);
        return;
      }
    }
    if constexpr (std::is_floating_point_v<T>)
    {
      state_->RecordDouble(value, attributes);
    }
    else
    {
      state_->RecordLong(static_cast<int64_t>(value), attributes);
    }
  }

private:
  void Refuse(const char *what, T value) noexcept
  {
    if (state_->FirstInvalidMeasurement())
    {
      NRVT_LOG_WARN("[Metrics] " << state_->Descriptor().name << ": " << what << " value " << value
                                 << " ignored; later invalid values are ignored without a message");
    }
  }

  std::shared_ptr<SyncInstrumentState> state_;
};

// The fronts of the synchronous instruments: counters and up-down counters
// Add, histograms and gauges Record; counters and histograms refuse negative
// values.
template <template <class> class Api, class T, bool kNonNegative>
class AddingInstrument final : public Api<T>
{
public:
  explicit AddingInstrument(std::shared_ptr<SyncInstrumentState> state)
      : recorder_(std::move(state))
  {
  }
  using Api<T>::Add;
  void Add(T value) noexcept override { recorder_.Record(value, nullptr); }
  void Add(T value, const nerivant::common::KeyValueIterable &attributes) noexcept override
  {
    recorder_.Record(value, &attributes);
  }

private:
  Recorder<T, kNonNegative> recorder_;
};

template <template <class> class Api, class T, bool kNonNegative>
class RecordingInstrument final : public Api<T>
{
public:
  explicit RecordingInstrument(std::shared_ptr<SyncInstrumentState> state)
      : recorder_(std::move(state))
  {
  }
  using Api<T>::Record;
  void Record(T value) noexcept override { recorder_.Record(value, nullptr); }
  void Record(T value, const nerivant::common::KeyValueIterable &attributes) noexcept override
  {
    recorder_.Record(value, &attributes);
  }

private:
  Recorder<T, kNonNegative> recorder_;
};

template <class T>
using CounterImpl = AddingInstrument<nerivant::metrics::Counter, T, true>;
template <class T>
using UpDownCounterImpl = AddingInstrument<nerivant::metrics::UpDownCounter, T, false>;
template <class T>
using HistogramImpl = RecordingInstrument<nerivant::metrics::Histogram, T, true>;
template <class T>
using GaugeImpl = RecordingInstrument<nerivant::metrics::Gauge, T, false>;

// What a meter collects from an observable instrument, whatever its type.
class ObservableCollectable
{
public:
  virtual ~ObservableCollectable()                                = default;
  virtual const InstrumentDescriptor &Descriptor() const noexcept = 0;
  virtual void Collect(const ReaderRef &reader,
                       const sdk::instrumentationscope::InstrumentationScope &scope,
                       TimePoint now,
                       std::vector<MetricData> &out)              = 0;
};

// Hands every observation of one round of callbacks to the storages of the
// collecting reader as it arrives, so that a round keeps no more than the
// storages' limits allow.
template <class T>
class Observer final : public nerivant::metrics::ObserverResultT<T>
{
public:
  explicit Observer(const std::vector<ObservableStorageBase<T> *> &storages) : storages_(storages)
  {
  }

  using nerivant::metrics::ObserverResultT<T>::Observe;
  void Observe(T value) noexcept override { Forward(AttributeSet(), value); }
  void Observe(T value, const nerivant::common::KeyValueIterable &attributes) noexcept override
  {
    try
    {
      Forward(AttributeSet(attributes, nullptr), value);
    }
    catch (...)
    {
      // Out of memory: this observation is lost.
    }
  }

private:
  void Forward(const AttributeSet &set, T value) noexcept
  {
    for (ObservableStorageBase<T> *storage : storages_)
    {
      try
      {
        storage->Observe(set, value);
      }
      catch (...)
      {
      }
    }
  }

  const std::vector<ObservableStorageBase<T> *> &storages_;
};

template <class T>
class ObservableInstrumentImpl final : public nerivant::metrics::ObservableInstrument,
                                       public ObservableCollectable
{
public:
  using Callback = nerivant::metrics::ObservableCallbackPtr;

  ObservableInstrumentImpl(const InstrumentDescriptor &instrument,
                           std::vector<StreamDefinition> definitions)
      : instrument_(instrument)
  {
    for (StreamDefinition &definition : definitions)
    {
      streams_.push_back(std::make_unique<ObservableStream<T>>(std::move(definition)));
    }
  }

  const InstrumentDescriptor &Descriptor() const noexcept override { return instrument_; }

  void AddCallback(Callback callback, void *state) noexcept override
  {
    if (callback == nullptr)
    {
      return;
    }
    std::lock_guard<std::mutex> lock(callbacks_mutex_);
    try
    {
      callbacks_.emplace_back(callback, state);
    }
    catch (...)
    {
    }
  }

  // Waits for a round of callbacks running on another thread, so that
  // `state` is never used once this returns; from inside a callback it
  // returns at once.
  void RemoveCallback(Callback callback, void *state) noexcept override
  {
    std::lock_guard<std::recursive_mutex> running(run_mutex_);
    std::lock_guard<std::mutex> lock(callbacks_mutex_);
    callbacks_.erase(
        std::remove(callbacks_.begin(), callbacks_.end(), Registration{callback, state}),
        callbacks_.end());
  }

  void Collect(const ReaderRef &reader,
               const sdk::instrumentationscope::InstrumentationScope &scope,
               TimePoint now,
               std::vector<MetricData> &out) override
  {
    std::lock_guard<std::recursive_mutex> running(run_mutex_);
    if (observing_)
    {
      // A callback started a collection on its own thread: this instrument
      // is in the middle of a round already and gives nothing to it.
      return;
    }
    std::vector<ObservableStorageBase<T> *> storages;  // by stream; null for drop
    std::vector<ObservableStorageBase<T> *> observing;
    for (auto &stream : streams_)
    {
      storages.push_back(stream->StorageFor(reader, now));
      if (storages.back() != nullptr)
      {
        storages.back()->StartRound(now);
        observing.push_back(storages.back());
      }
    }
    RunCallbacks(observing);
    const AggregationTemporality temporality =
        reader.reader->GetAggregationTemporality(instrument_.type);
    for (ObservableStorageBase<T> *storage : storages)
    {
      MetricData data;
      if (storage != nullptr && storage->FinishRound(temporality, now, data))
      {
        Deliver(reader, scope, std::move(data), out);
      }
    }
  }

private:
  using Registration = std::pair<Callback, void *>;

  // REQUIRES: run_mutex_ held.
  void RunCallbacks(const std::vector<ObservableStorageBase<T> *> &storages)
  {
    std::vector<Registration> callbacks;
    {
      std::lock_guard<std::mutex> lock(callbacks_mutex_);
      callbacks = callbacks_;
    }
    Observer<T> observer(storages);
    const nerivant::metrics::ObserverResult result{
        static_cast<nerivant::metrics::ObserverResultT<T> *>(&observer)};
    observing_ = true;
    for (const Registration &registration : callbacks)
    {
      {
        // A callback may have removed a later one.
        std::lock_guard<std::mutex> lock(callbacks_mutex_);
        if (std::find(callbacks_.begin(), callbacks_.end(), registration) == callbacks_.end())
        {
          continue;
        }
      }
      try
      {
        registration.first(result, registration.second);
      }
      catch (...)
      {
        NRVT_LOG_ERROR("[Metrics] callback of " << instrument_.name << " threw; ignoring it");
      }
    }
    observing_ = false;
  }

  const InstrumentDescriptor instrument_;
  std::vector<std::unique_ptr<ObservableStream<T>>> streams_;

  std::recursive_mutex run_mutex_;  // held for a whole collection
  bool observing_{false};           // callbacks are running; guarded by run_mutex_
  std::mutex callbacks_mutex_;
  std::vector<Registration> callbacks_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
