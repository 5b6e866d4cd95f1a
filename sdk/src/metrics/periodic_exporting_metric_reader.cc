/*
 * Pushes metrics from a background thread that wakes at each interval start, on a ForceFlush
 * request or on stop, then collects through the reader and exports. The reader and the thread
 * share a Shared block held by shared_ptr, so the thread can outlive the reader. Its mutex guards
 * every flag: `wake` rouses the thread and `done` answers everyone else. ForceFlush calls are
 * numbered, and one collection answers all requests made before it starts. Shutdown sets `stop`;
 * the thread runs one last collection, then shuts the exporter down within the deadline.
 */
#include "nerivant/sdk/metrics/periodic_exporting_metric_reader.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "nerivant/sdk/common/deadline.h"
#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::metrics
{
namespace
{
// Used when the configured interval is not positive.
constexpr std::chrono::milliseconds kDefaultInterval{60000};

// Waits on `condition` until `done()` or `deadline`; true when done.
template <class Done>
bool WaitUntil(std::condition_variable &condition,
               std::unique_lock<std::mutex> &lock,
               common::detail::SteadyTime deadline,
               Done done)
{
  // An unbounded deadline waits with no time limit.
  if (deadline == common::detail::SteadyTime::max())
  {
    condition.wait(lock, done);
    return true;
  }
  return condition.wait_until(lock, deadline, done);
}

// The interval after `due`, the scheduled start just reached at `now`:
// starts stay on the schedule, and those missed while an export ran long
// are skipped rather than run back to back.
common::detail::SteadyTime NextStart(common::detail::SteadyTime due,
                                     std::chrono::milliseconds interval,
                                     common::detail::SteadyTime now) noexcept
{
  if (due == common::detail::SteadyTime::max())
  {
    return due;
  }
  // Example: due 0, interval 60000 ms, now 130000 ms. behind / interval is 2, so the next start is
  // 0 + 3 × 60000 = 180000. When now equals due, the next start is one interval later.
  const auto behind = std::chrono::duration_cast<std::chrono::milliseconds>(now - due);
  return common::detail::DeadlineAfter(interval * (behind / interval + 1), due);
}
}  // namespace

struct PeriodicExportingMetricReader::Shared
{
  std::unique_ptr<PushMetricExporter> exporter;
  std::chrono::milliseconds interval;
  std::chrono::milliseconds timeout;

  std::mutex mutex;
  std::condition_variable wake;  // the thread waits on it
  std::condition_variable done;  // everyone else waits on it
  // The reader to collect from; null once it is gone. It waits for
  // `producing` to clear before it goes, never for an export.
  PeriodicExportingMetricReader *reader{nullptr};
  // True while the reader's Produce runs. The destructor waits for it to clear.
  bool producing{false};
  bool stop{false};
  // Set by OnShutdown and used for the exporter's shutdown after the last collection.
  common::detail::SteadyTime shutdown_deadline{common::detail::SteadyTime::max()};
  uint64_t flush_requested{0};  // ForceFlush calls so far
  uint64_t flush_done{0};       // requests whose collection has finished
  // The export result reported to the ForceFlush calls the latest collection answered.
  bool last_export_ok{true};
  bool finished{false};  // the last export and the exporter's shutdown are over
  // Set only when both the last export and the exporter's shutdown succeeded.
  bool shutdown_ok{false};
};

PeriodicExportingMetricReader::PeriodicExportingMetricReader(
    std::unique_ptr<PushMetricExporter> exporter,
    const PeriodicExportingMetricReaderOptions &options)
    : interval_(options.export_interval_millis),
      timeout_(options.export_timeout_millis),
      shared_(std::make_shared<Shared>())
{
  if (interval_ <= interval_.zero())
  {
    NRVT_LOG_WARN("[Periodic Exporting Metric Reader] export interval of "
                  << interval_.count() << " ms is not positive, using " << kDefaultInterval.count()
                  << " ms");
    interval_ = kDefaultInterval;
  }
  // Example: interval 1000 ms and timeout 5000 ms give a timeout of 1000 ms. A zero timeout also
  // becomes the interval.
  if (timeout_ <= timeout_.zero() || timeout_ > interval_)
  {
    NRVT_LOG_DEBUG("[Periodic Exporting Metric Reader] export timeout of "
                   << timeout_.count() << " ms lowered to the interval, " << interval_.count()
                   << " ms");
    timeout_ = interval_;
  }
  shared_->exporter = std::move(exporter);
  shared_->interval = interval_;
  shared_->timeout  = timeout_;
  shared_->reader   = this;
  // With no exporter no thread starts. worker_id_ stays a default id, which matches no running
  // thread.
  if (!shared_->exporter)
  {
    NRVT_LOG_ERROR("[Periodic Exporting Metric Reader] no exporter, nothing will be exported");
    return;
  }
  // std::thread copies the shared_ptr, so the thread keeps Shared alive on its own.
  worker_    = std::thread(&PeriodicExportingMetricReader::Run, shared_);
  worker_id_ = worker_.get_id();
}

// Shutdown is a no-op if it already ran. Off the worker thread, the destructor waits only for a
// running Produce, never for an export. It then clears `reader` so that later collections skip it.
// On the worker thread, waiting would block on itself.
PeriodicExportingMetricReader::~PeriodicExportingMetricReader()
{
  Shutdown();
  Shared &shared = *shared_;
  bool finished  = false;
  {
    std::unique_lock<std::mutex> lock(shared.mutex);
    if (std::this_thread::get_id() != worker_id_)
    {
      shared.done.wait(lock, [&shared] { return !shared.producing; });
    }
    shared.reader = nullptr;
    finished      = shared.finished;
  }
  Release(finished);
}

const PushMetricExporter *PeriodicExportingMetricReader::GetExporter() const noexcept
{
  return shared_->exporter.get();
}

AggregationTemporality PeriodicExportingMetricReader::GetAggregationTemporality(
    InstrumentType instrument_type) const noexcept
{
  return shared_->exporter ? shared_->exporter->GetAggregationTemporality(instrument_type)
                           : AggregationTemporality::kCumulative;
}

AggregationType PeriodicExportingMetricReader::GetDefaultAggregationType(
    InstrumentType instrument_type) const noexcept
{
  return shared_->exporter ? shared_->exporter->GetDefaultAggregationType(instrument_type)
                           : AggregationType::kDefault;
}

void PeriodicExportingMetricReader::Run(const std::shared_ptr<Shared> &owned) noexcept
{
  Shared &shared = *owned;
  std::unique_lock<std::mutex> lock(shared.mutex);
  // The first scheduled collection comes one interval after the thread starts.
  common::detail::SteadyTime next = common::detail::DeadlineAfter(shared.interval);
  bool ok                         = false;
  for (;;)
  {
    WaitUntil(shared.wake, lock, next,
              [&shared] { return shared.stop || shared.flush_requested > shared.flush_done; });
    // `stop` is read before collecting. If shutdown arrives during this export, the loop runs once
    // more and makes that collection the last.
    const bool last = shared.stop;
    // Every request made so far is answered by this collection.
    const uint64_t answered = shared.flush_requested;
    const auto now          = std::chrono::steady_clock::now();
    // The schedule advances only when its start was reached, so a flush-driven collection does not
    // shift it.
    if (now >= next)
    {
      next = NextStart(next, shared.interval, now);
    }
    lock.unlock();
    ok = CollectAndExport(shared);
    lock.lock();
    // The results are recorded only if this collection answered requests not already answered.
    if (answered > shared.flush_done)
    {
      shared.flush_done     = answered;
      shared.last_export_ok = ok;
    }
    shared.done.notify_all();
    if (last)
    {
      break;
    }
  }
  const common::detail::SteadyTime deadline = shared.shutdown_deadline;
  lock.unlock();
  // The exporter gets only the time left until the deadline OnShutdown set.
  const bool down = shared.exporter->Shutdown(common::detail::Remaining<Timeout>(deadline));
  lock.lock();
  shared.finished    = true;
  // The shutdown counts as successful only if the last collection also succeeded.
  shared.shutdown_ok = ok && down;
  shared.done.notify_all();
}

bool PeriodicExportingMetricReader::CollectAndExport(Shared &shared) noexcept
{
  PeriodicExportingMetricReader *reader = nullptr;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    reader = shared.reader;
    if (reader == nullptr)
    {
      return false;
    }
    // Setting `producing` under the lock makes the destructor wait until Produce returns.
    shared.producing = true;
  }
  const auto started = std::chrono::steady_clock::now();
  // Holds what the points refer to until the export is over, even if the
  // reader and its provider go away meanwhile.
  const MetricProducer::Result result = reader->Produce();
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.producing = false;
  }
  shared.done.notify_all();
  // A failed production, for example with no producer or after shutdown, skips the export.
  if (result.status == MetricProducer::Status::kFailure)
  {
    return false;
  }
  // An empty collection counts as success without calling the exporter.
  const bool exported =
      result.points.scope_metrics.empty() ||
      shared.exporter->Export(result.points) == sdk::common::ExportResult::kSuccess;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  // Running over the timeout is only logged; the export result stands.
  if (took > shared.timeout)
  {
    NRVT_LOG_WARN("[Periodic Exporting Metric Reader] collection and export took "
                  << took.count() << " ms, more than the export timeout of "
                  << shared.timeout.count() << " ms");
  }
  return exported;
}

PeriodicExportingMetricReader::Timeout PeriodicExportingMetricReader::Bound(
    Timeout timeout) const noexcept
{
  // An explicit timeout passes through. An unbounded one becomes the export timeout, unless that
  // is at least the largest Timeout, in which case it stays unbounded rather than overflow in the
  // cast.
  if (timeout != (Timeout::max)())
  {
    return timeout;
  }
  return timeout_ >= std::chrono::duration_cast<std::chrono::milliseconds>((Timeout::max)())
             ? (Timeout::max)()
             : std::chrono::duration_cast<Timeout>(timeout_);
}

void PeriodicExportingMetricReader::Release(bool finished) noexcept
{
  // Both OnShutdown and the destructor call this, and call_once makes the thread be joined or
  // detached only once. A thread cannot join itself, and an unfinished one would block the caller.
  std::call_once(released_,
                 [this, finished]
                 {
                   if (!worker_.joinable())
                   {
                     return;
                   }
                   if (finished && std::this_thread::get_id() != worker_id_)
                   {
                     worker_.join();  // it is past its last step: prompt
                   }
                   else
                   {
                     worker_.detach();  // it ends on its own, holding what it uses
                   }
                 });
}

bool PeriodicExportingMetricReader::OnForceFlush(Timeout timeout) noexcept
{
  Shared &shared = *shared_;
  if (!shared.exporter)
  {
    return false;
  }
  // On the worker thread, waiting for a collection would wait on itself, so only the exporter is
  // flushed.
  if (std::this_thread::get_id() == worker_id_)
  {
    return shared.exporter->ForceFlush(timeout);  // asked from inside an export
  }
  const common::detail::SteadyTime deadline = common::detail::DeadlineAfter(Bound(timeout));
  std::unique_lock<std::mutex> lock(shared.mutex);
  if (shared.stop)
  {
    return false;
  }
  // The request is answered once flush_done reaches its number. A thread that has finished ends
  // the wait, and that also counts as failure.
  const uint64_t request = ++shared.flush_requested;
  shared.wake.notify_one();
  WaitUntil(shared.done, lock, deadline,
            [&shared, request] { return shared.flush_done >= request || shared.finished; });
  if (shared.flush_done < request)
  {
    return false;
  }
  const bool ok = shared.last_export_ok;
  lock.unlock();
  // The exporter's flush gets only the time left of this call's deadline.
  return ok && shared.exporter->ForceFlush(common::detail::Remaining<Timeout>(deadline));
}

bool PeriodicExportingMetricReader::OnShutdown(Timeout timeout) noexcept
{
  Shared &shared = *shared_;
  if (!shared.exporter)
  {
    return false;
  }
  const common::detail::SteadyTime deadline = common::detail::DeadlineAfter(Bound(timeout));
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    // The deadline is stored with `stop` so that the thread bounds the exporter's shutdown by it.
    shared.stop              = true;
    shared.shutdown_deadline = deadline;
  }
  shared.wake.notify_all();
  if (std::this_thread::get_id() == worker_id_)
  {
    // Asked from inside an export: the thread does the rest once it returns.
    return false;
  }
  bool finished = false;
  bool ok       = false;
  {
    std::unique_lock<std::mutex> lock(shared.mutex);
    // The caller waits at most until the deadline. If the thread is not finished by then, Release
    // detaches it.
    finished = WaitUntil(shared.done, lock, deadline, [&shared] { return shared.finished; });
    ok       = finished && shared.shutdown_ok;
  }
  if (!finished)
  {
    NRVT_LOG_WARN(
        "[Periodic Exporting Metric Reader] the last export did not finish in time; "
        "it goes on in the background");
  }
  Release(finished);
  return ok;
}

std::unique_ptr<MetricReader> PeriodicExportingMetricReaderFactory::Create(
    std::unique_ptr<PushMetricExporter> exporter,
    const PeriodicExportingMetricReaderOptions &options)
{
  return std::make_unique<PeriodicExportingMetricReader>(std::move(exporter), options);
}
}  // namespace nerivant::inline v1::sdk::metrics
