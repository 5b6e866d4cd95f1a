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
#include <unordered_map>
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
  virtual ~ObservableCollectable()                   = default;
  virtual void Collect(const ReaderRef &reader,
                       const sdk::instrumentationscope::InstrumentationScope &scope,
                       TimePoint now,
                       std::vector<MetricData> &out) = 0;
};

// Collects the observations of one round of callbacks: one value per
// attribute set, a later one replacing an earlier one.
template <class T>
class Observer final : public nerivant::metrics::ObserverResultT<T>
{
public:
  using nerivant::metrics::ObserverResultT<T>::Observe;
  void Observe(T value) noexcept override { Store(AttributeSet(), value); }
  void Observe(T value, const nerivant::common::KeyValueIterable &attributes) noexcept override
  {
    try
    {
      Store(AttributeSet(attributes, nullptr), value);
    }
    catch (...)
    {
      // Out of memory: this observation is lost.
    }
  }

  Observations<T> Take()
  {
    return Observations<T>(std::make_move_iterator(values_.begin()),
                           std::make_move_iterator(values_.end()));
  }

private:
  void Store(AttributeSet &&set, T value) noexcept
  {
    try
    {
      values_.insert_or_assign(std::move(set), value);
    }
    catch (...)
    {
    }
  }

  std::unordered_map<AttributeSet, T, AttributeSetHash> values_;
};

template <class T>
class ObservableInstrumentImpl final : public nerivant::metrics::ObservableInstrument,
                                       public ObservableCollectable
{
public:
  using Callback = nerivant::metrics::ObservableCallbackPtr;

  ObservableInstrumentImpl(const InstrumentDescriptor &instrument, std::vector<StreamSpec> specs)
      : instrument_(instrument)
  {
    for (StreamSpec &spec : specs)
    {
      streams_.push_back(std::make_unique<ObservableStream<T>>(std::move(spec)));
    }
  }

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
    const Observations<T> observations = Observe();
    for (auto &stream : streams_)
    {
      MetricData data;
      if (stream->Collect(reader, observations, now, data))
      {
        Deliver(reader, scope, std::move(data), out);
      }
    }
  }

private:
  using Registration = std::pair<Callback, void *>;

  Observations<T> Observe()
  {
    std::lock_guard<std::recursive_mutex> running(run_mutex_);
    std::vector<Registration> callbacks;
    {
      std::lock_guard<std::mutex> lock(callbacks_mutex_);
      callbacks = callbacks_;
    }
    Observer<T> observer;
    const nerivant::metrics::ObserverResult result{
        static_cast<nerivant::metrics::ObserverResultT<T> *>(&observer)};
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
    return observer.Take();
  }

  const InstrumentDescriptor instrument_;
  std::vector<std::unique_ptr<ObservableStream<T>>> streams_;

  std::recursive_mutex run_mutex_;  // held while callbacks run
  std::mutex callbacks_mutex_;
  std::vector<Registration> callbacks_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
