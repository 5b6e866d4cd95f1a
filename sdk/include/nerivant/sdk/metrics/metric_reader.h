#pragma once

#include <atomic>
#include <chrono>

#include "nerivant/nostd/function_ref.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/cardinality_limits.h"
#include "nerivant/sdk/metrics/instrument_type.h"
#include "nerivant/sdk/metrics/metric_producer.h"
#include "nerivant/sdk/metrics/resource_metrics.h"

namespace nerivant::inline v1::sdk::metrics
{
// Collects metrics from a producer (the meter context that registers the
// reader) and passes them on: a periodic reader to its push exporter, a pull
// exporter to whoever scrapes it. This base guarantees the lifecycle:
// collecting needs a producer and stops once shutdown is complete, and the
// derived class's OnShutdown runs once however often and from however many
// threads Shutdown is called.
class MetricReader
{
public:
  using Timeout = std::chrono::microseconds;

  MetricReader() noexcept                       = default;
  MetricReader(const MetricReader &)            = delete;
  MetricReader &operator=(const MetricReader &) = delete;
  virtual ~MetricReader()                       = default;

  // Called by the meter context when it registers the reader. `producer` is
  // not owned and must outlive every later Collect.
  void SetMetricProducer(MetricProducer *producer) noexcept;

  // Produces the current metrics and hands them to `callback`. False, without
  // calling it, when the reader has no producer, is shut down or the producer
  // failed; otherwise what the callback returns. A timed-out production still
  // reaches the callback with what it got.
  bool Collect(nostd::function_ref<bool(ResourceMetrics &)> callback) noexcept;

  // False when shut down, otherwise what the derived class reports.
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept;

  // The first call runs OnShutdown and returns its result; later calls
  // return false. OnShutdown may still Collect, so that a pushing reader can
  // export a last time; once it has returned, Collect and ForceFlush fail.
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept;

  bool IsShutdown() const noexcept;

  virtual AggregationTemporality GetAggregationTemporality(
      InstrumentType instrument_type) const noexcept = 0;

  // The aggregation that replaces kDefault for this reader's streams of
  // `instrument_type`; kDefault keeps the kind's own default. A pushing
  // reader answers what its exporter wants.
  virtual AggregationType GetDefaultAggregationType(InstrumentType) const noexcept
  {
    return AggregationType::kDefault;
  }

  // Set before the reader is registered: the meter context reads them when
  // it creates the storage of this reader's streams. A limit of 0 counts as
  // the default of 2000.
  void SetCardinalityLimits(const CardinalityLimits &limits) noexcept
  {
    cardinality_limits_ = limits;
  }
  const CardinalityLimits &GetCardinalityLimits() const noexcept { return cardinality_limits_; }

protected:
  // What Collect would hand its callback, for a reader that exports it
  // elsewhere: status kFailure where Collect returns false. Holding the
  // result's owner keeps its points valid.
  MetricProducer::Result Produce() noexcept;

  virtual bool OnForceFlush(Timeout timeout) noexcept = 0;
  virtual bool OnShutdown(Timeout timeout) noexcept   = 0;

private:
  std::atomic<MetricProducer *> producer_{nullptr};
  std::atomic<bool> shutdown_started_{false};
  std::atomic<bool> shutdown_{false};
  CardinalityLimits cardinality_limits_;
};
}  // namespace nerivant::inline v1::sdk::metrics
