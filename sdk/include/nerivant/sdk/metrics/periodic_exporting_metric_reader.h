// A reader that collects and exports on a thread of its own, at a fixed
// interval, and its options and factory.
#pragma once

#include <chrono>
#include <condition_variable>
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
  // it ran late, and how long ForceFlush and Shutdown wait for it by
  // default. Above the interval (or 0 or less) it is lowered to the interval.
  std::chrono::milliseconds export_timeout_millis{30000};
};

// Every interval, its thread collects from the producer and hands the result
// to the exporter; exports never overlap. ForceFlush collects and exports at
// once and waits for it; Shutdown stops the thread, collects and exports a
// last time, then shuts the exporter down. The destructor shuts down without
// waiting for the interval. Durations too long to add to a clock saturate.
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
  const PushMetricExporter *GetExporter() const noexcept { return exporter_.get(); }

private:
  bool OnForceFlush(Timeout timeout) noexcept override;
  bool OnShutdown(Timeout timeout) noexcept override;

  void Run() noexcept;
  bool CollectAndExport() noexcept;

  std::unique_ptr<PushMetricExporter> exporter_;
  std::chrono::milliseconds interval_;
  std::chrono::milliseconds timeout_;

  std::mutex mutex_;
  std::condition_variable wake_;  // the thread waits on it
  std::condition_variable done_;  // ForceFlush callers wait on it
  bool stop_{false};
  uint64_t flush_requested_{0};  // ForceFlush calls so far
  uint64_t flush_done_{0};       // requests whose collection has finished
  bool last_export_ok_{true};
  std::thread worker_;
};

class PeriodicExportingMetricReaderFactory
{
public:
  static std::unique_ptr<MetricReader> Create(std::unique_ptr<PushMetricExporter> exporter,
                                              const PeriodicExportingMetricReaderOptions &options);
};
}  // namespace nerivant::inline v1::sdk::metrics
