// A reader that collects and exports on a thread of its own, at a fixed
// interval, and its options and factory.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::sdk::metrics
{
struct PeriodicExportingMetricReaderOptions
{
  // Time between the starts of two collections. 0 or less gives the default
  // (60 s), with a Warning line: never a busy loop.
  std::chrono::milliseconds export_interval_millis{60000};
  // How long one collection and export may take before a Warning line says
  // it ran late, and how long ForceFlush, Shutdown and the destructor wait
  // for it when given no timeout. Above the interval (or 0 or less) it is
  // lowered to the interval.
  std::chrono::milliseconds export_timeout_millis{30000};
};

// Every interval, its thread collects from the producer and hands the result
// to the exporter; exports never overlap, and a ForceFlush in between does
// not move the schedule. ForceFlush asks the thread for a collection and
// export at once and waits for it; Shutdown has the thread collect and
// export a last time, then shut the exporter down, and waits for that. Both
// wait at most their timeout: a slow exporter never holds the caller longer.
// Past it they return false, and the thread finishes on its own, keeping
// the exporter and the data it is exporting (resource and scopes included)
// alive until then. The destructor shuts down the same way, without waiting
// for the interval. Durations too long to add to a clock saturate.
//
// The temporality and default aggregation of its streams are the exporter's.
class PeriodicExportingMetricReader final : public MetricReader
{
public:
  // REQUIRES: `exporter` non-null (a null exporter makes a reader that
  // collects nothing, with an Error line).
  PeriodicExportingMetricReader(std::unique_ptr<PushMetricExporter> exporter,
                                const PeriodicExportingMetricReaderOptions &options);
  ~PeriodicExportingMetricReader() override;

  AggregationTemporality GetAggregationTemporality(
      InstrumentType instrument_type) const noexcept override;
  AggregationType GetDefaultAggregationType(InstrumentType instrument_type) const noexcept override;

  // The effective settings, after the corrections described above.
  std::chrono::milliseconds GetExportInterval() const noexcept { return interval_; }
  std::chrono::milliseconds GetExportTimeout() const noexcept { return timeout_; }
  const PushMetricExporter *GetExporter() const noexcept;

private:
  struct Shared;

  bool OnForceFlush(Timeout timeout) noexcept override;
  bool OnShutdown(Timeout timeout) noexcept override;

  static void Run(const std::shared_ptr<Shared> &shared) noexcept;
  static bool CollectAndExport(Shared &shared) noexcept;
  // The caller's timeout, or the export timeout when it gave none.
  Timeout Bound(Timeout timeout) const noexcept;
  // Joins the thread, or lets it go when it is still busy; once.
  void Release(bool finished) noexcept;

  std::chrono::milliseconds interval_;
  std::chrono::milliseconds timeout_;
  // What the thread uses, shared with it so that it outlives the reader
  // when the thread has to be let go.
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  std::thread::id worker_id_;  // set once, before anyone else can look
  std::once_flag released_;
};

class PeriodicExportingMetricReaderFactory
{
public:
  static std::unique_ptr<MetricReader> Create(std::unique_ptr<PushMetricExporter> exporter,
                                              const PeriodicExportingMetricReaderOptions &options);
};
}  // namespace nerivant::inline v1::sdk::metrics
