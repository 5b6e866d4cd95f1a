// The state a meter provider shares with its meters: resource, views, meter
// configurator, readers and meters; and its factory.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/meter.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/metrics/instrument_descriptor.h"
#include "nerivant/sdk/metrics/meter_config.h"
#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/metrics/view_registry.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::metrics
{
namespace detail
{
class Meter;
class MetricCollector;
struct ReaderRef;
}  // namespace detail

// Chooses, per reader, which metric streams it exports. Immutable and
// thread-safe: collections call it concurrently.
class MetricFilter
{
public:
  virtual ~MetricFilter() = default;
  // False leaves the stream (named as exported) out of the reader's exports.
  virtual bool Accept(const sdk::instrumentationscope::InstrumentationScope &scope,
                      const InstrumentDescriptor &stream) const noexcept = 0;
};

// Owns what the meters of one provider share. Readers registered here
// collect from every meter; each reader keeps its own temporality state, so
// several readers see the same measurements independently.
//
// REQUIRES: owned by a std::shared_ptr once meters are asked for (the
// provider made by MeterProviderFactory does that).
class MeterContext : public std::enable_shared_from_this<MeterContext>
{
public:
  using Timeout           = std::chrono::microseconds;
  using MeterConfigurator = sdk::instrumentationscope::ScopeConfigurator<MeterConfig>;

  // Null arguments stand for no views and for a configurator enabling every
  // meter.
  MeterContext(std::unique_ptr<ViewRegistry> views,
               const sdk::resource::Resource &resource,
               std::unique_ptr<MeterConfigurator> meter_configurator);
  ~MeterContext();
  MeterContext(const MeterContext &)            = delete;
  MeterContext &operator=(const MeterContext &) = delete;

  const sdk::resource::Resource &GetResource() const noexcept { return *resource_; }
  const ViewRegistry &GetViewRegistry() const noexcept { return *views_; }
  const MeterConfigurator &GetMeterConfigurator() const noexcept { return *meter_configurator_; }

  // Registers `reader`, which from now on collects from this context's
  // meters and sees what is recorded from now on; `filter` (may be null)
  // narrows what it exports. Its cardinality limits and default
  // aggregations are read now, so set them first. A null
  // reader, one added twice, or any added after Shutdown is ignored with a
  // Warning line.
  void AddMetricReader(std::shared_ptr<MetricReader> reader,
                       std::unique_ptr<MetricFilter> filter = nullptr) noexcept;

  // The meter of a scope: the same meter for the same name, version, schema
  // URL and attributes. After Shutdown, a meter whose instruments record
  // nothing.
  nostd::shared_ptr<nerivant::metrics::Meter> GetMeter(
      nostd::string_view name,
      nostd::string_view version,
      nostd::string_view schema_url,
      const nerivant::common::KeyValueIterable *attributes) noexcept;

  // Both reach every reader and return false when one of them failed.
  // Shutdown first stops recording, so each reader's last export holds
  // everything recorded before; later calls return false.
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept;
  bool IsShutdown() const noexcept { return shutdown_.load(std::memory_order_acquire); }

private:
  friend class detail::Meter;
  friend class detail::MetricCollector;

  struct ReaderEntry;

  // What one collection by the reader at `reader_index` produced.
  MetricProducer::Result Collect(std::size_t reader_index) noexcept;
  // The registered readers, for a new instrument to serve.
  std::vector<detail::ReaderRef> ReaderRefs() const;

  // Shared with collections, whose points refer to it.
  std::shared_ptr<const sdk::resource::Resource> resource_;
  std::unique_ptr<ViewRegistry> views_;
  std::unique_ptr<MeterConfigurator> meter_configurator_;
  // Cleared by Shutdown; synchronous instruments check it before recording.
  // Observable instruments run their callbacks only for collections, so the
  // readers' last collections still observe them.
  std::shared_ptr<std::atomic<bool>> recording_;
  std::atomic<bool> shutdown_{false};

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<ReaderEntry>> readers_;
  std::vector<std::shared_ptr<detail::Meter>> meters_;
};

class MeterContextFactory
{
public:
  static std::unique_ptr<MeterContext> Create(
      std::unique_ptr<ViewRegistry> views,
      const sdk::resource::Resource &resource,
      std::unique_ptr<MeterContext::MeterConfigurator> meter_configurator);
  // No views, the default resource, every meter enabled.
  static std::unique_ptr<MeterContext> Create();
};
}  // namespace nerivant::inline v1::sdk::metrics
