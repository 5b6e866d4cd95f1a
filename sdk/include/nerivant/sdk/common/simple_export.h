#pragma once

// Exporting each finished record (span, log record) on the thread that
// finishes it: what every signal's simple processor does, in one place.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "nerivant/sdk/common/export_result.h"
#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::common::detail
{
// Hands each record to the exporter alone, on the caller's thread. Calls to
// the exporter never overlap: records finished on several threads at once
// wait for each other. After Shutdown records are dropped, and ForceFlush and
// a second Shutdown return false. The destructor shuts down.
//
// An exporter whose own work is recorded through the same provider finishes
// records inside Export, on the exporting thread. Those records are dropped
// and counted (one Warning line the first time), and ForceFlush and Shutdown
// called there return false at once: each would otherwise wait for the
// export that called it.
//
// `Exporter` is anything with MakeRecordable, Export over a span of
// std::unique_ptr<Record>, ForceFlush and Shutdown.
template <class Record, class Exporter>
class SimpleExporter
{
public:
  // REQUIRES: `exporter` is not null; `reentry_warning` is a literal, the
  // Warning line logged for the first record dropped as above.
  SimpleExporter(std::unique_ptr<Exporter> exporter, const char *reentry_warning)
      : exporter_(std::move(exporter)), reentry_warning_(reentry_warning)
  {
  }
  ~SimpleExporter() { Shutdown((std::chrono::microseconds::max)()); }
  SimpleExporter(const SimpleExporter &)            = delete;
  SimpleExporter &operator=(const SimpleExporter &) = delete;

  Exporter &exporter() const noexcept { return *exporter_; }

  void Export(std::unique_ptr<Record> &&record) noexcept
  {
    if (InExport())
    {
      if (dropped_.fetch_add(1, std::memory_order_relaxed) == 0)
      {
        NRVT_LOG_WARN(reentry_warning_);
      }
      return;
    }
    std::unique_ptr<Record> batch[] = {std::move(record)};
    std::lock_guard<std::mutex> lock(mutex_);
    if (!shutdown_)
    {
      exporting_.store(std::this_thread::get_id(), std::memory_order_relaxed);
      exporter_->Export(batch);
      exporting_.store(std::thread::id(), std::memory_order_relaxed);
    }
  }

  bool ForceFlush(std::chrono::microseconds timeout) noexcept
  {
    if (InExport())
    {
      return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return !shutdown_ && exporter_->ForceFlush(timeout);
  }

  bool Shutdown(std::chrono::microseconds timeout) noexcept
  {
    if (InExport())
    {
      return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutdown_)
    {
      return false;
    }
    shutdown_ = true;
    return exporter_->Shutdown(timeout);
  }

  // Records dropped so far because they were finished inside Export.
  std::uint64_t DroppedCount() const noexcept { return dropped_.load(std::memory_order_relaxed); }

private:
  // True on the thread that is inside the exporter's Export right now.
  bool InExport() const noexcept
  {
    return exporting_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }

  std::unique_ptr<Exporter> exporter_;
  const char *reentry_warning_;
  std::mutex mutex_;  // one exporter call at a time
  bool shutdown_ = false;
  // Only the exporting thread itself ever finds its own id here.
  std::atomic<std::thread::id> exporting_{};
  std::atomic<std::uint64_t> dropped_{0};
};
}  // namespace nerivant::inline v1::sdk::common::detail
