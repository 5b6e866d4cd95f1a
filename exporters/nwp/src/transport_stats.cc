#include "nerivant/exporters/nwp/transport_stats.h"

#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::exporters::nwp
{
void TransportCounters::Record(const RetryOutcome &outcome, std::uint64_t items) noexcept
{
  if (outcome.stop == RetryStop::kSucceeded)
  {
    delivered_items_.fetch_add(items, std::memory_order_relaxed);
  }
  else
  {
    dropped_items_.fetch_add(items, std::memory_order_relaxed);
    failed_requests_.fetch_add(1, std::memory_order_relaxed);
  }
  if (outcome.attempts > 1)
  {
    retries_.fetch_add(static_cast<std::uint64_t>(outcome.attempts - 1), std::memory_order_relaxed);
  }
}

void TransportCounters::Account(const RetryOutcome &outcome,
                                std::uint64_t items,
                                const char *log_prefix,
                                const std::string &endpoint,
                                const std::string &error) noexcept
{
  Record(outcome, items);
  if (outcome.stop == RetryStop::kSucceeded)
  {
    return;
  }
  if (outcome.stop == RetryStop::kCancelled)
  {
    NRVT_LOG_WARN(log_prefix << items << " items for " << endpoint << " dropped at shutdown");
    return;
  }
  NRVT_LOG_ERROR(log_prefix << items << " items for " << endpoint << " dropped ("
                            << RetryStopText(outcome.stop) << ", " << outcome.attempts
                            << " attempt(s)): "
                            << (error.empty() ? RetryStopText(outcome.stop) : error));
}

TransportStats &TransportStats::operator+=(const TransportStats &other) noexcept
{
  delivered_items += other.delivered_items;
  dropped_items += other.dropped_items;
  failed_requests += other.failed_requests;
  retries += other.retries;
  rejected_items += other.rejected_items;
  return *this;
}

TransportStats TransportCounters::Snapshot() const noexcept
{
  TransportStats stats;
  stats.delivered_items = delivered_items_.load(std::memory_order_relaxed);
  stats.dropped_items   = dropped_items_.load(std::memory_order_relaxed);
  stats.failed_requests = failed_requests_.load(std::memory_order_relaxed);
  stats.retries         = retries_.load(std::memory_order_relaxed);
  return stats;
}
}  // namespace nerivant::inline v1::exporters::nwp
