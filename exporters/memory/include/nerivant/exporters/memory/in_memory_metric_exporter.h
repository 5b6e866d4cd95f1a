// A push metric exporter that keeps what it exports in memory, for tests
// and for programs that read their own metrics; the store it fills; and
// builders that put it in any push exporter slot of a registry.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/metrics/metric_data.h"
#include "nerivant/sdk/metrics/metric_exporter_preferences.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporter::memory
{
// One export, copied so that it owns everything it refers to.
struct ExportedScopeMetrics
{
  std::shared_ptr<const sdk::instrumentationscope::InstrumentationScope> scope;
  std::vector<sdk::metrics::MetricData> metric_data;
};
struct ExportedMetrics
{
  sdk::resource::Resource resource;
  std::vector<ExportedScopeMetrics> scope_metrics;
};

// What in-memory exporters have exported, oldest first: the last
// `max_exports` exports (older ones are dropped, so memory stays bounded).
// Several exporters may share one; every operation is thread-safe.
class InMemoryMetricData
{
public:
  static constexpr std::size_t kDefaultMaxExports = 1000;

  explicit InMemoryMetricData(std::size_t max_exports = kDefaultMaxExports);

  void Add(const sdk::metrics::ResourceMetrics &data);

  // A copy of every export kept.
  std::vector<ExportedMetrics> Get() const;
  // The same, leaving the store empty.
  std::vector<ExportedMetrics> Take();
  void Clear();

  // Every metric named `name` (the stream's name) in the kept exports,
  // oldest first, whatever its scope.
  std::vector<sdk::metrics::MetricData> Find(nostd::string_view name) const;

  // How many exports were dropped to honour `max_exports`.
  std::size_t Dropped() const;

private:
  const std::size_t max_exports_;
  mutable std::mutex mutex_;
  std::deque<ExportedMetrics> exports_;
  std::size_t dropped_{0};
};

// Copies every export into its InMemoryMetricData; with the temporality and
// histogram choice of `preferences`. After Shutdown, exports fail.
class InMemoryMetricExporter final : public sdk::metrics::PreferencesPushMetricExporter
{
public:
  explicit InMemoryMetricExporter(std::shared_ptr<InMemoryMetricData> data,
                                  sdk::metrics::MetricExporterPreferences preferences = {});

  sdk::common::ExportResult Export(const sdk::metrics::ResourceMetrics &data) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

  const std::shared_ptr<InMemoryMetricData> &GetData() const noexcept { return data_; }

private:
  const std::shared_ptr<InMemoryMetricData> data_;
  std::atomic<bool> shutdown_{false};
};

class InMemoryMetricExporterFactory
{
public:
  static std::unique_ptr<sdk::metrics::PushMetricExporter> Create(
      std::shared_ptr<InMemoryMetricData> data,
      sdk::metrics::MetricExporterPreferences preferences = {});
};

// The push exporter slots of a registry.
enum class PushMetricExporterSlot
{
  kNwpHttp,
  kNwpGrpc,
  kNwpFile,
  kConsole,
};

// Fills `slot` with a builder whose exporters all write into `data`, each
// with the temporality preference and default histogram aggregation of its
// configuration entry: a configuration naming, say, nwp_http then exports
// into memory, where the caller reads it.
void SetInMemoryPushMetricExporterBuilder(sdk::configuration::Registry *registry,
                                          PushMetricExporterSlot slot,
                                          std::shared_ptr<InMemoryMetricData> data);

// The same for an extension entry written under `name`; its exporters use
// the default preferences (cumulative, explicit bucket histograms).
void SetInMemoryExtensionPushMetricExporterBuilder(sdk::configuration::Registry *registry,
                                                   const std::string &name,
                                                   std::shared_ptr<InMemoryMetricData> data);
}  // namespace nerivant::inline v1::exporter::memory
