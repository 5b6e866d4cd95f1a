/*
 * Creates the meter's instruments and drives collection. A synchronous instrument's state is kept
 * in sync_ for good, and a repeated creation with the same identity (name, description, unit, kind
 * and value type) returns a new front over that same state. Observable instruments are held only
 * weakly in observables_, and one that is still alive is returned again for the same identity. A
 * disabled meter, an expired context or any exception yields a no-op instrument. AddReader and
 * Collect copy the lists under mutex_ and do their work after releasing it.
 */
#include "meter.h"

#include <algorithm>
#include <cctype>

#include "nerivant/metrics/noop_instruments.h"
#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
namespace
{
// The four-iterator std::equal is false for strings of different length. Each char is passed as
// unsigned char because tolower is undefined for negative values other than EOF.
bool EqualIgnoringCase(const std::string &a, const std::string &b) noexcept
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y)
                    { return std::tolower(x) == std::tolower(y); });
}

// Names are compared case-sensitively here, so "Foo" and "foo" become separate instruments;
// WarnOfNameConflicts reports them.
bool SameIdentity(const InstrumentDescriptor &a, const InstrumentDescriptor &b) noexcept
{
  return a.name == b.name && a.description == b.description && a.unit == b.unit &&
         a.type == b.type && a.value_type == b.value_type;
}

template <class T>
constexpr InstrumentValueType ValueTypeOf() noexcept
{
  // Every non-floating type, uint64_t included, counts as kInt64.
  return std::is_floating_point_v<T> ? InstrumentValueType::kDouble : InstrumentValueType::kInt64;
}
}  // namespace

// The context is held weakly, so the meter does not keep it alive; instrument creation checks that
// it still exists. The recording flag is shared with every state this meter creates.
Meter::Meter(std::weak_ptr<MeterContext> context,
             std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope,
             bool enabled,
             std::shared_ptr<const std::atomic<bool>> recording)
    : context_(std::move(context)),
      scope_(std::move(scope)),
      enabled_(enabled),
      recording_(std::move(recording))
{
}

template <class Api, template <class> class Impl, template <class> class Noop, class T>
nostd::unique_ptr<Api> Meter::MakeSync(nostd::string_view name,
                                       nostd::string_view description,
                                       nostd::string_view unit,
                                       InstrumentType type) noexcept
{
  // A context that has already been destroyed means no readers or views remain, so a no-op is
  // returned.
  std::shared_ptr<MeterContext> context = context_.lock();
  if (!enabled_ || !context)
  {
    return std::make_unique<Noop<T>>();
  }
  try
  {
    const InstrumentDescriptor descriptor{std::string(name), std::string(description),
                                          std::string(unit), type, ValueTypeOf<T>()};
    // mutex_ guards sync_ and observables_ throughout the lookup, the conflict warning and the
    // insertion.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &state : sync_)
    {
      if (SameIdentity(state->Descriptor(), descriptor))
      {
        // A new front over the existing state: everything recorded through either front lands in
        // one place.
        return std::make_unique<Impl<T>>(state);
      }
    }
    // Called before the insertion, so the new instrument is never compared with itself.
    WarnOfNameConflicts(descriptor);
    auto state = std::make_shared<SyncInstrumentState>(
        descriptor, StreamDefinition::For(context->GetViewRegistry(), descriptor, *scope_),
        recording_);
    // The new state learns every reader registered so far, with the creation time as its start.
    state->AddReaders(context->ReaderRefs(), Clock::now());
    sync_.push_back(state);
    return std::make_unique<Impl<T>>(std::move(state));
  }
  catch (...)
  {
    NRVT_LOG_ERROR("[Metrics] could not create instrument " << name << "; it records nothing");
    // Any exception, such as a failed allocation, gives a no-op; the error is logged and the
    // caller still gets a usable object.
    return std::make_unique<Noop<T>>();
  }
}

template <class T>
nostd::shared_ptr<nerivant::metrics::ObservableInstrument> Meter::MakeObservable(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit,
    InstrumentType type) noexcept
{
  std::shared_ptr<MeterContext> context = context_.lock();
  if (!enabled_ || !context)
  {
    return std::make_shared<nerivant::metrics::NoopObservableInstrument>();
  }
  try
  {
    const InstrumentDescriptor descriptor{std::string(name), std::string(description),
                                          std::string(unit), type, ValueTypeOf<T>()};
    std::lock_guard<std::mutex> lock(mutex_);
    // Instruments the user has released are pruned here, so the list does not grow with dead
    // entries.
    observables_.erase(std::remove_if(observables_.begin(), observables_.end(),
                                      [](const auto &weak) { return weak.expired(); }),
                       observables_.end());
    for (const auto &weak : observables_)
    {
      auto existing = weak.lock();
      if (existing && SameIdentity(existing->Descriptor(), descriptor))
      {
        // The same instrument: its callbacks feed one stream.
        return std::static_pointer_cast<ObservableInstrumentImpl<T>>(existing);
      }
    }
    WarnOfNameConflicts(descriptor);
    auto instrument = std::make_shared<ObservableInstrumentImpl<T>>(
        descriptor, StreamDefinition::For(context->GetViewRegistry(), descriptor, *scope_));
    // Only a weak reference is kept: the returned pointer and its copies own the instrument, and
    // once they are gone it is no longer collected.
    observables_.push_back(instrument);
    return instrument;
  }
  catch (...)
  {
    NRVT_LOG_ERROR("[Metrics] could not create instrument " << name << "; it observes nothing");
    return std::make_shared<nerivant::metrics::NoopObservableInstrument>();
  }
}

// Each creator picks the API type, the implementation alias (which fixes whether negative values
// are refused) and the instrument kind. Unsigned instruments record as signed 64-bit values.
nostd::unique_ptr<nerivant::metrics::Counter<uint64_t>> Meter::CreateUInt64Counter(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::Counter<uint64_t>, CounterImpl, nerivant::metrics::NoopCounter,
                  uint64_t>(name, description, unit, InstrumentType::kCounter);
}
nostd::unique_ptr<nerivant::metrics::Counter<double>> Meter::CreateDoubleCounter(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::Counter<double>, CounterImpl, nerivant::metrics::NoopCounter,
                  double>(name, description, unit, InstrumentType::kCounter);
}
nostd::unique_ptr<nerivant::metrics::UpDownCounter<int64_t>> Meter::CreateInt64UpDownCounter(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::UpDownCounter<int64_t>, UpDownCounterImpl,
                  nerivant::metrics::NoopUpDownCounter, int64_t>(name, description, unit,
                                                                 InstrumentType::kUpDownCounter);
}
nostd::unique_ptr<nerivant::metrics::UpDownCounter<double>> Meter::CreateDoubleUpDownCounter(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::UpDownCounter<double>, UpDownCounterImpl,
                  nerivant::metrics::NoopUpDownCounter, double>(name, description, unit,
                                                                InstrumentType::kUpDownCounter);
}
nostd::unique_ptr<nerivant::metrics::Histogram<uint64_t>> Meter::CreateUInt64Histogram(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::Histogram<uint64_t>, HistogramImpl,
                  nerivant::metrics::NoopHistogram, uint64_t>(name, description, unit,
                                                              InstrumentType::kHistogram);
}
nostd::unique_ptr<nerivant::metrics::Histogram<double>> Meter::CreateDoubleHistogram(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::Histogram<double>, HistogramImpl,
                  nerivant::metrics::NoopHistogram, double>(name, description, unit,
                                                            InstrumentType::kHistogram);
}
nostd::unique_ptr<nerivant::metrics::Gauge<int64_t>> Meter::CreateInt64Gauge(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::Gauge<int64_t>, GaugeImpl, nerivant::metrics::NoopGauge,
                  int64_t>(name, description, unit, InstrumentType::kGauge);
}
nostd::unique_ptr<nerivant::metrics::Gauge<double>> Meter::CreateDoubleGauge(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeSync<nerivant::metrics::Gauge<double>, GaugeImpl, nerivant::metrics::NoopGauge,
                  double>(name, description, unit, InstrumentType::kGauge);
}

// The observable creators differ only in value type and kind; their callbacks are added to the
// returned object.
nostd::shared_ptr<nerivant::metrics::ObservableInstrument> Meter::CreateInt64ObservableCounter(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeObservable<int64_t>(name, description, unit, InstrumentType::kObservableCounter);
}
nostd::shared_ptr<nerivant::metrics::ObservableInstrument> Meter::CreateDoubleObservableCounter(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeObservable<double>(name, description, unit, InstrumentType::kObservableCounter);
}
nostd::shared_ptr<nerivant::metrics::ObservableInstrument>
Meter::CreateInt64ObservableUpDownCounter(nostd::string_view name,
                                          nostd::string_view description,
                                          nostd::string_view unit) noexcept
{
  return MakeObservable<int64_t>(name, description, unit, InstrumentType::kObservableUpDownCounter);
}
nostd::shared_ptr<nerivant::metrics::ObservableInstrument>
Meter::CreateDoubleObservableUpDownCounter(nostd::string_view name,
                                           nostd::string_view description,
                                           nostd::string_view unit) noexcept
{
  return MakeObservable<double>(name, description, unit, InstrumentType::kObservableUpDownCounter);
}
nostd::shared_ptr<nerivant::metrics::ObservableInstrument> Meter::CreateInt64ObservableGauge(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeObservable<int64_t>(name, description, unit, InstrumentType::kObservableGauge);
}
nostd::shared_ptr<nerivant::metrics::ObservableInstrument> Meter::CreateDoubleObservableGauge(
    nostd::string_view name,
    nostd::string_view description,
    nostd::string_view unit) noexcept
{
  return MakeObservable<double>(name, description, unit, InstrumentType::kObservableGauge);
}

// Both callers hold mutex_. An exact identity match has already returned by this point, so any
// case-insensitive name match is an instrument that differs in kind, unit or description, and each
// such instrument produces one warning.
void Meter::WarnOfNameConflicts(const InstrumentDescriptor &descriptor) const
{
  const auto warn = [&](const InstrumentDescriptor &existing)
  {
    if (EqualIgnoringCase(existing.name, descriptor.name))
    {
      NRVT_LOG_WARN("[Metrics] meter " << scope_->GetName() << " already has an instrument named "
                                       << existing.name
                                       << " of another kind, unit or description; both are "
                                          "exported under their names");
    }
  };
  for (const auto &state : sync_)
  {
    warn(state->Descriptor());
  }
  for (const auto &weak : observables_)
  {
    if (auto existing = weak.lock())
    {
      warn(existing->Descriptor());
    }
  }
}

// Only synchronous states are told about the reader. Observable streams find the reader's storage
// at each collection through StorageFor.
void Meter::AddReader(const ReaderRef &reader, TimePoint now)
{
  std::vector<std::shared_ptr<SyncInstrumentState>> sync;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy lets AddReaders run without mutex_ held.
    sync = sync_;
  }
  for (const auto &state : sync)
  {
    state->AddReaders({reader}, now);
  }
}

void Meter::Collect(const ReaderRef &reader, TimePoint now, std::vector<MetricData> &out)
{
  // The snapshots are taken under mutex_ and used after it is released, so callbacks run during
  // collection can create instruments, which takes mutex_, without deadlock.
  std::vector<std::shared_ptr<SyncInstrumentState>> sync;
  std::vector<std::shared_ptr<ObservableCollectable>> observables;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sync = sync_;
    for (const auto &weak : observables_)
    {
      // Locking each weak reference keeps an observable alive for the whole collection even if the
      // user drops it meanwhile.
      if (auto observable = weak.lock())
      {
        observables.push_back(std::move(observable));
      }
    }
  }
  // Synchronous data is appended to out before any observable data.
  for (const auto &state : sync)
  {
    state->Collect(reader, *scope_, now, out);
  }
  for (const auto &observable : observables)
  {
    observable->Collect(reader, *scope_, now, out);
  }
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
