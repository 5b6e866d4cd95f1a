#include "nerivant/sdk/metrics/periodic_exporting_metric_reader.h"

#include <utility>

#include "nerivant/sdk/common/deadline.h"
#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::metrics
{
namespace
{
constexpr std::chrono::milliseconds kDefaultInterval{60000};

// Waits on `condition` until `done()` or `deadline`; true when done.
template <class Done>
bool WaitUntil(std::condition_variable &condition,
               std::unique_lock<std::mutex> &lock,
               common::detail::SteadyTime deadline,
               Done done)
{
  if (deadline == common::detail::SteadyTime::max())
  {
    condition.wait(lock, done);
    return true;
  }
  return condition.wait_until(lock, deadline, done);
}
}  // namespace

PeriodicExportingMetricReader::PeriodicExportingMetricReader(
    std::unique_ptr<PushMetricExporter> exporter,
    const PeriodicExportingMetricReaderOptions &options)
    : exporter_(std::move(exporter)),
      interval_(options.export_interval_millis),
      timeout_(options.export_timeout_millis)
{
  if (interval_ <= interval_.zero())
  {
    NRVT_LOG_WARN("[Periodic Exporting Metric Reader] export interval of "
                  << interval_.count() << " ms is not positive, using " << kDefaultInterval.count()
                  << " ms");
    interval_ = kDefaultInterval;
  }
  if (timeout_ <= timeout_.zero() || timeout_ > interval_)
  {
    NRVT_LOG_DEBUG("[Periodic Exporting Metric Reader] export timeout of "
                   << timeout_.count() << " ms lowered to the interval, " << interval_.count()
                   << " ms");
    timeout_ = interval_;
  }
  if (!exporter_)
  {
    NRVT_LOG_ERROR("[Periodic Exporting Metric Reader] no exporter, nothing will be exported");
    return;
  }
  worker_ = std::thread(&PeriodicExportingMetricReader::Run, this);
}

PeriodicExportingMetricReader::~PeriodicExportingMetricReader()
{
  Shutdown();
  if (worker_.joinable())
  {
    // Shutdown ran on the worker itself (from inside an export).
    if (std::this_thread::get_id() == worker_.get_id())
    {
      worker_.detach();
    }
    else
    {
      worker_.join();
    }
  }
}

AggregationTemporality PeriodicExportingMetricReader::GetAggregationTemporality(
    InstrumentType instrument_type) const noexcept
{
  return exporter_ ? exporter_->GetAggregationTemporality(instrument_type)
                   : AggregationTemporality::kCumulative;
}

AggregationType PeriodicExportingMetricReader::GetDefaultAggregationType(
    InstrumentType instrument_type) const noexcept
{
  return exporter_ ? exporter_->GetDefaultAggregationType(instrument_type)
                   : AggregationType::kDefault;
}

void PeriodicExportingMetricReader::Run() noexcept
{
  std::unique_lock<std::mutex> lock(mutex_);
  common::detail::SteadyTime next = common::detail::DeadlineAfter(interval_);
  while (!stop_)
  {
    WaitUntil(wake_, lock, next, [this] { return stop_ || flush_requested_ > flush_done_; });
    if (stop_)
    {
      break;
    }
    // Every request made so far is answered by this collection.
    const uint64_t answered = flush_requested_;
    lock.unlock();
    const bool ok = CollectAndExport();
    lock.lock();
    if (answered > flush_done_)
    {
      flush_done_     = answered;
      last_export_ok_ = ok;
    }
    done_.notify_all();
    next = common::detail::DeadlineAfter(interval_);
  }
}

bool PeriodicExportingMetricReader::CollectAndExport() noexcept
{
  if (!exporter_)
  {
    return false;
  }
  const auto started   = std::chrono::steady_clock::now();
  bool exported        = true;
  const bool collected = Collect(
      [this, &exported](ResourceMetrics &metrics)
      {
        if (!metrics.scope_metrics.empty())
        {
          exported = exporter_->Export(metrics) == sdk::common::ExportResult::kSuccess;
        }
        return exported;
      });
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  if (took > timeout_)
  {
    NRVT_LOG_WARN("[Periodic Exporting Metric Reader] collection and export took "
                  << took.count() << " ms, more than the export timeout of " << timeout_.count()
                  << " ms");
  }
  return collected && exported;
}

bool PeriodicExportingMetricReader::OnForceFlush(Timeout timeout) noexcept
{
  const common::detail::SteadyTime deadline = common::detail::DeadlineAfter(timeout);
  if (!worker_.joinable() || std::this_thread::get_id() == worker_.get_id())
  {
    // No thread to ask (no exporter), or asked from inside an export.
    return exporter_ && exporter_->ForceFlush(timeout);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (stop_)
  {
    return false;
  }
  const uint64_t request = ++flush_requested_;
  wake_.notify_one();
  const bool answered =
      WaitUntil(done_, lock, deadline, [this, request] { return stop_ || flush_done_ >= request; });
  if (!answered || flush_done_ < request)
  {
    return false;
  }
  const bool ok = last_export_ok_;
  lock.unlock();
  return ok && exporter_->ForceFlush(common::detail::Remaining<Timeout>(deadline));
}

bool PeriodicExportingMetricReader::OnShutdown(Timeout timeout) noexcept
{
  const common::detail::SteadyTime deadline = common::detail::DeadlineAfter(timeout);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  done_.notify_all();
  if (worker_.joinable() && std::this_thread::get_id() != worker_.get_id())
  {
    worker_.join();  // waits for an export in progress; none starts after stop_
  }
  if (!exporter_)
  {
    return false;
  }
  const bool exported = CollectAndExport();
  return exporter_->Shutdown(common::detail::Remaining<Timeout>(deadline)) && exported;
}

std::unique_ptr<MetricReader> PeriodicExportingMetricReaderFactory::Create(
    std::unique_ptr<PushMetricExporter> exporter,
    const PeriodicExportingMetricReaderOptions &options)
{
  return std::make_unique<PeriodicExportingMetricReader>(std::move(exporter), options);
}
}  // namespace nerivant::inline v1::sdk::metrics
