/*
 * Holds what one meter provider shares: the resource, the views, the meter configurator, the
 * registered readers and the meters handed out. GetMeter returns one meter per distinct scope.
 * AddMetricReader gives each reader a MetricCollector that calls Collect with that reader's index,
 * and tells the existing meters about the reader. Collect copies the reader and the meter list
 * under the mutex, then gathers each enabled meter's streams without holding it. Shutdown clears
 * the recording flag shared with every meter before it shuts down each reader and detaches it from
 * the context.
 */
#include "nerivant/sdk/metrics/meter_context.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "meter.h"
#include "nerivant/metrics/noop_meter.h"
#include "nerivant/sdk/common/deadline.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/metrics/meter_provider.h"

namespace nerivant::inline v1::sdk::metrics
{
namespace detail
{
// What a reader collects from: its own view of the context, so that each
// reader's state is kept apart.
class MetricCollector final : public MetricProducer
{
public:
  // The index is the reader's position in readers_. readers_ is only appended to here, so the
  // index keeps naming the same reader.
  MetricCollector(MeterContext *context, std::size_t index) : context_(context), index_(index) {}
  // Shutdown sets each reader's producer back to null, so a reader that outlives the context stops
  // reaching this raw pointer.
  Result Produce() noexcept override { return context_->Collect(index_); }

private:
  MeterContext *context_;
  std::size_t index_;
};

namespace
{
class SdkMeterProvider final : public MeterProvider
{
public:
  explicit SdkMeterProvider(std::shared_ptr<MeterContext> context) : context_(std::move(context)) {}
  // Dropping the provider shuts the shared context down, unless that has already happened.
  ~SdkMeterProvider() override
  {
    if (!context_->IsShutdown())
    {
      context_->Shutdown();
    }
  }

  using MeterProvider::GetMeter;
  // Asking twice for the same scope returns the same meter.
  nostd::shared_ptr<nerivant::metrics::Meter> GetMeter(
      nostd::string_view name,
      nostd::string_view version,
      nostd::string_view schema_url,
      const nerivant::common::KeyValueIterable *attributes) noexcept override
  {
    return context_->GetMeter(name, version, schema_url, attributes);
  }
  bool ForceFlush(Timeout timeout) noexcept override { return context_->ForceFlush(timeout); }
  bool Shutdown(Timeout timeout) noexcept override { return context_->Shutdown(timeout); }

private:
  std::shared_ptr<MeterContext> context_;
};
}  // namespace
}  // namespace detail

// readers_ holds these by unique_ptr, so the addresses of the reader, filter and collector handed
// out in ReaderRefs and SetMetricProducer stay put when the vector grows.
struct MeterContext::ReaderEntry
{
  std::shared_ptr<MetricReader> reader;
  std::unique_ptr<MetricFilter> filter;
  std::unique_ptr<detail::MetricCollector> collector;
};

// A null view registry or configurator falls back to a default one. The resource is copied into a
// shared_ptr so that collection results can keep it alive, and recording_ starts true and is
// shared with every meter.
MeterContext::MeterContext(std::unique_ptr<ViewRegistry> views,
                           const sdk::resource::Resource &resource,
                           std::unique_ptr<MeterConfigurator> meter_configurator)
    : resource_(std::make_shared<const sdk::resource::Resource>(resource)),
      views_(views ? std::move(views) : ViewRegistryFactory::Create()),
      meter_configurator_(meter_configurator
                              ? std::move(meter_configurator)
                              : std::make_unique<MeterConfigurator>(
                                    MeterConfigurator::Builder(MeterConfig::Default()).Build())),
      recording_(std::make_shared<std::atomic<bool>>(true))
{
}

MeterContext::~MeterContext()
{
  if (!IsShutdown())
  {
    Shutdown();
  }
}

void MeterContext::AddMetricReader(std::shared_ptr<MetricReader> reader,
                                   std::unique_ptr<MetricFilter> filter) noexcept
{
  try
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!reader || IsShutdown())
    {
      NRVT_LOG_WARN(
          "[Meter Context] AddMetricReader() with a null reader or after shutdown, "
          "ignoring");
      return;
    }
    // Readers are compared by pointer, so the same shared reader is added only once.
    if (std::any_of(readers_.begin(), readers_.end(),
                    [&reader](const auto &entry) { return entry->reader == reader; }))
    {
      NRVT_LOG_WARN("[Meter Context] AddMetricReader() with a reader already added, ignoring");
      return;
    }
    auto entry       = std::make_unique<ReaderEntry>();
    entry->reader    = std::move(reader);
    entry->filter    = std::move(filter);
    // The index is taken before push_back: the first reader gets 0, the second 1.
    entry->collector = std::make_unique<detail::MetricCollector>(this, readers_.size());
    entry->reader->SetMetricProducer(entry->collector.get());
    const detail::ReaderRef ref{readers_.size(), entry->reader.get(), entry->filter.get()};
    readers_.push_back(std::move(entry));
    // The instruments made so far record for the new reader from now on;
    // those made from now on find it among the readers.
    const std::vector<std::shared_ptr<detail::Meter>> meters = meters_;
    lock.unlock();
    // The same timestamp is used for every meter, so all of them start recording for the reader at
    // one instant.
    const auto now = detail::Clock::now();
    for (const auto &meter : meters)
    {
      meter->AddReader(ref, now);
    }
  }
  catch (const std::exception &e)
  {
    NRVT_LOG_ERROR("[Meter Context] AddMetricReader() failed: " << e.what());
  }
}

std::vector<detail::ReaderRef> MeterContext::ReaderRefs() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<detail::ReaderRef> refs;
  refs.reserve(readers_.size());
  for (std::size_t i = 0; i < readers_.size(); ++i)
  {
    refs.push_back(detail::ReaderRef{i, readers_[i]->reader.get(), readers_[i]->filter.get()});
  }
  return refs;
}

// After shutdown, and on any exception, a NoopMeter is returned. Otherwise the meters are searched
// linearly by scope equality. A new meter's enabled flag is computed once, here, from the
// configurator. weak_from_this is empty unless the context is owned by a shared_ptr, which
// MeterProviderFactory::Create arranges.
nostd::shared_ptr<nerivant::metrics::Meter> MeterContext::GetMeter(
    nostd::string_view name,
    nostd::string_view version,
    nostd::string_view schema_url,
    const nerivant::common::KeyValueIterable *attributes) noexcept
{
  try
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (IsShutdown())
    {
      return std::make_shared<nerivant::metrics::NoopMeter>();
    }
    for (const auto &meter : meters_)
    {
      if (meter->GetScope().equal(name, version, schema_url, attributes))
      {
        return meter;
      }
    }
    auto scope = sdk::instrumentationscope::InstrumentationScope::Create(
        name, version, schema_url,
        attributes != nullptr ? sdk::common::AttributeMap(*attributes)
                              : sdk::common::AttributeMap());
    const bool enabled = meter_configurator_->ComputeConfig(*scope).IsEnabled();
    auto meter =
        std::make_shared<detail::Meter>(weak_from_this(), std::move(scope), enabled, recording_);
    meters_.push_back(meter);
    return meter;
  }
  catch (const std::exception &e)
  {
    NRVT_LOG_ERROR("[Meter Context] GetMeter() failed: " << e.what());
    return std::make_shared<nerivant::metrics::NoopMeter>();
  }
}

// An index that names no reader yields kFailure. The reader and the meters are copied under the
// lock, and the actual collection runs without it.
MetricProducer::Result MeterContext::Collect(std::size_t reader_index) noexcept
{
  MetricProducer::Result result;
  result.points.resource = resource_.get();
  try
  {
    detail::ReaderRef reader{};
    std::vector<std::shared_ptr<detail::Meter>> meters;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (reader_index >= readers_.size())
      {
        result.status = MetricProducer::Status::kFailure;
        return result;
      }
      reader = detail::ReaderRef{reader_index, readers_[reader_index]->reader.get(),
                                 readers_[reader_index]->filter.get()};
      meters = meters_;
    }
    // The resource and the meters (which own the scopes) stay alive for as
    // long as the result is held, even past this context.
    struct Owner
    {
      std::shared_ptr<const sdk::resource::Resource> resource;
      std::vector<std::shared_ptr<detail::Meter>> meters;
    };
    // The result holds the resource and the meters, whose scopes the ScopeMetrics point at.
    auto owner     = std::make_shared<const Owner>(Owner{resource_, std::move(meters)});
    result.owner   = owner;
    const auto now = detail::Clock::now();
    for (const auto &meter : owner->meters)
    {
      // Disabled meters contribute nothing, and a scope with no streams is left out of the result.
      if (!meter->IsEnabled())
      {
        continue;
      }
      ScopeMetrics scope{&meter->GetScope(), {}};
      meter->Collect(reader, now, scope.metric_data);
      if (!scope.metric_data.empty())
      {
        result.points.scope_metrics.push_back(std::move(scope));
      }
    }
  }
  catch (const std::exception &e)
  {
    // Any exception marks the whole result as failed. Scopes already appended stay in it.
    NRVT_LOG_ERROR("[Meter Context] collection failed: " << e.what());
    result.status = MetricProducer::Status::kFailure;
  }
  return result;
}

// The readers are copied under the lock, then flushed one by one. Each call gets whatever is left
// of the single overall timeout.
bool MeterContext::ForceFlush(Timeout timeout) noexcept
{
  std::vector<std::shared_ptr<MetricReader>> readers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &entry : readers_)
    {
      readers.push_back(entry->reader);
    }
  }
  return common::detail::CallEachWithin(readers, timeout,
                                        [](const std::shared_ptr<MetricReader> &reader,
                                           Timeout left) { return reader->ForceFlush(left); });
}

bool MeterContext::Shutdown(Timeout timeout) noexcept
{
  // Only the first call proceeds. Every later call returns false without touching the readers.
  if (shutdown_.exchange(true, std::memory_order_acq_rel))
  {
    return false;
  }
  // Stop recording first: each reader's last export then holds everything
  // recorded before this call.
  recording_->store(false, std::memory_order_relaxed);
  // Raw entry pointers are enough here because readers_ owns the entries and is only appended to.
  std::vector<ReaderEntry *> readers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &entry : readers_)
    {
      readers.push_back(entry.get());
    }
  }
  return common::detail::CallEachWithin(readers, timeout,
                                        [](ReaderEntry *entry, Timeout left)
                                        {
                                          const bool ok = entry->reader->Shutdown(left);
                                          // A reader the application keeps must
                                          // not reach this context later.
                                          entry->reader->SetMetricProducer(nullptr);
                                          return ok;
                                        });
}

std::unique_ptr<MeterContext> MeterContextFactory::Create(
    std::unique_ptr<ViewRegistry> views,
    const sdk::resource::Resource &resource,
    std::unique_ptr<MeterContext::MeterConfigurator> meter_configurator)
{
  return std::make_unique<MeterContext>(std::move(views), resource, std::move(meter_configurator));
}

std::unique_ptr<MeterContext> MeterContextFactory::Create()
{
  return Create(nullptr, sdk::resource::Resource::GetDefault(), nullptr);
}

// A null context is replaced by a default one. The context is moved into a shared_ptr so that
// weak_from_this works for the meters it creates.
std::unique_ptr<MeterProvider> MeterProviderFactory::Create(std::unique_ptr<MeterContext> context)
{
  std::shared_ptr<MeterContext> shared =
      context ? std::shared_ptr<MeterContext>(std::move(context)) : MeterContextFactory::Create();
  return std::make_unique<detail::SdkMeterProvider>(std::move(shared));
}

std::unique_ptr<MeterProvider> MeterProviderFactory::Create()
{
  return Create(nullptr);
}
}  // namespace nerivant::inline v1::sdk::metrics
