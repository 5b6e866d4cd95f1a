/*
 * Base reader logic: the meter context installs a producer in an atomic pointer, and Collect and
 * Produce go through it. Shutdown runs OnShutdown at most once, and production fails once shutdown
 * has completed or no producer is set.
 */
#include "nerivant/sdk/metrics/metric_reader.h"

namespace nerivant::inline v1::sdk::metrics
{
void MetricReader::SetMetricProducer(MetricProducer *producer) noexcept
{
  producer_.store(producer, std::memory_order_release);
}

bool MetricReader::Collect(nostd::function_ref<bool(ResourceMetrics &)> callback) noexcept
{
  MetricProducer::Result result = Produce();
  // The callback runs only when production did not fail.
  return result.status != MetricProducer::Status::kFailure && callback(result.points);
}

MetricProducer::Result MetricReader::Produce() noexcept
{
  MetricProducer *producer = producer_.load(std::memory_order_acquire);
  if (producer == nullptr || IsShutdown())
  {
    MetricProducer::Result failed;
    failed.status = MetricProducer::Status::kFailure;
    return failed;
  }
  return producer->Produce();
}

bool MetricReader::ForceFlush(Timeout timeout) noexcept
{
  if (IsShutdown())
  {
    return false;
  }
  return OnForceFlush(timeout);
}

bool MetricReader::Shutdown(Timeout timeout) noexcept
{
  // A second Shutdown returns false. shutdown_ is set only after OnShutdown returns, so Produce
  // still works during OnShutdown and can feed a final export.
  if (shutdown_started_.exchange(true, std::memory_order_acq_rel))
  {
    return false;
  }
  const bool result = OnShutdown(timeout);
  shutdown_.store(true, std::memory_order_release);
  return result;
}

bool MetricReader::IsShutdown() const noexcept
{
  return shutdown_.load(std::memory_order_acquire);
}
}  // namespace nerivant::inline v1::sdk::metrics
