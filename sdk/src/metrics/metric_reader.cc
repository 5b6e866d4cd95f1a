#include "nerivant/sdk/metrics/metric_reader.h"

namespace nerivant::inline v1::sdk::metrics
{
void MetricReader::SetMetricProducer(MetricProducer *producer) noexcept
{
  producer_.store(producer, std::memory_order_release);
}

bool MetricReader::Collect(nostd::function_ref<bool(ResourceMetrics &)> callback) noexcept
{
  MetricProducer *producer = producer_.load(std::memory_order_acquire);
  if (producer == nullptr || IsShutdown())
  {
    return false;
  }
  MetricProducer::Result result = producer->Produce();
  if (result.status == MetricProducer::Status::kFailure)
  {
    return false;
  }
  return callback(result.points);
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
