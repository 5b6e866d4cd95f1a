/*
 * Tracks the exports in flight for one exporter and coordinates them with flush and shutdown,
 * using one mutex and one condition variable. Begin counts an export in unless shutdown has
 * started, and otherwise records its items as dropped. End counts the export out and wakes any
 * waiter. ForceFlush and Shutdown wait until the running count reaches zero or a deadline passes,
 * and Shutdown then shuts the transport down. Partial-success reports add to a rejected-items
 * counter, and GetStats merges that counter and the drops into the transport's own statistics.
 */
#include "nerivant/exporters/nwp/exporter_core.h"

#include <string>
#include <utility>

#include "nerivant/exporters/nwp/log_text.h"
#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
// now + timeout, saturating: the SDK's "no timeout" is the largest duration.
std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::microseconds timeout) noexcept
{
  const auto now  = std::chrono::steady_clock::now();
  const auto room = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::time_point::max() - now);
  // Comparing with the room left before time_point::max keeps now + timeout from overflowing. For
  // example, microseconds::max() yields time_point::max(), which WaitIdle treats as waiting with
  // no deadline.
  if (timeout >= room)
  {
    return std::chrono::steady_clock::time_point::max();
  }
  // A negative timeout is clamped to zero, so the deadline is now and a wait on it returns at
  // once.
  return now + (timeout < std::chrono::microseconds::zero() ? std::chrono::microseconds::zero()
                                                            : timeout);
}
}  // namespace

ExporterCore::ExporterCore(std::unique_ptr<MessageTransport> transport,
                           const char *items,
                           const char *log_prefix)
    : transport_(std::move(transport)), items_(items), log_prefix_(log_prefix)
{
}

ExporterCore::~ExporterCore() = default;

bool ExporterCore::Begin(std::uint64_t items) noexcept
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!shutdown_)
    {
      // Each true return must be matched by exactly one End. Otherwise running_ never returns to
      // zero, and a Shutdown that has run out of time blocks forever in its final wait.
      ++running_;
      return true;
    }
  }
  Drop(items, "the exporter is shut down");
  return false;
}

void ExporterCore::End() noexcept
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
  }
  idle_.notify_all();
}

void ExporterCore::Drop(std::uint64_t items, const char *reason) noexcept
{
  // Recorded as a permanent failure so these items appear in GetStats next to the transport's own
  // failures.
  dropped_.Record(RetryOutcome{RetryStop::kPermanentFailure, 0}, items);
  NRVT_LOG_WARN(log_prefix_ << items << " " << items_ << " dropped: " << reason);
}

void ExporterCore::ReportPartialSuccess(const ::nerivant::nwp::v1::PartialSuccess &report,
                                        std::uint64_t items) noexcept
{
  if (report.rejected_count() == 0 && report.error_message().empty())
  {
    return;
  }
  rejected_items_.fetch_add(report.rejected_count(), std::memory_order_relaxed);
  // exchange lets only the first report that carries a rejection or a message write a log line.
  // Every later report only adds to rejected_items_.
  if (partial_success_logged_.exchange(true, std::memory_order_relaxed))
  {
    return;
  }
  try
  {
    const std::string message = LogExcerpt(report.error_message());
    if (report.rejected_count() == 0)
    {
      NRVT_LOG_WARN(log_prefix_ << "The receiver accepted all " << items << " " << items_
                                << " with a warning: " << message
                                << " (later warnings and rejections are counted, not logged)");
    }
    else
    {
      NRVT_LOG_WARN(log_prefix_ << "The receiver rejected " << report.rejected_count() << " of "
                                << items << " " << items_ << ": " << message
                                << " (later rejections are counted, not logged)");
    }
  }
  catch (...)
  {
    // Out of memory for a log line: the count above still holds.
  }
}

bool ExporterCore::WaitIdle(std::unique_lock<std::mutex> &lock,
                            std::chrono::steady_clock::time_point until) noexcept
{
  if (until == std::chrono::steady_clock::time_point::max())
  {
    idle_.wait(lock, [this] { return running_ == 0; });
    return true;
  }
  return idle_.wait_until(lock, until, [this] { return running_ == 0; });
}

bool ExporterCore::ForceFlush(Timeout timeout) noexcept
{
  std::unique_lock<std::mutex> lock(mutex_);
  if (shutdown_)
  {
    return false;
  }
  return WaitIdle(lock, DeadlineAfter(timeout));
}

bool ExporterCore::Shutdown(Timeout timeout) noexcept
{
  std::unique_lock<std::mutex> lock(mutex_);
  if (shutdown_)
  {
    return false;
  }
  // The flag is set before waiting, so no new Begin can raise running_ during the wait. A second
  // Shutdown returns false at once without touching the transport.
  shutdown_ = true;
  if (WaitIdle(lock, DeadlineAfter(timeout)))
  {
    transport_->Shutdown();
    return true;
  }
  // Out of time: end the send at once, then wait for its thread to leave,
  // which the transport makes prompt, so the exporter can be destroyed.
  transport_->Shutdown();
  WaitIdle(lock, std::chrono::steady_clock::time_point::max());
  return false;
}

bool ExporterCore::IsShutdown() const noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  return shutdown_;
}

TransportStats ExporterCore::GetStats() const noexcept
{
  TransportStats stats = transport_->GetStats();
  stats += dropped_.Snapshot();
  stats.rejected_items += rejected_items_.load(std::memory_order_relaxed);
  return stats;
}
}  // namespace nerivant::inline v1::exporters::nwp
