#pragma once

// Exporting each finished record (span, log record) on the thread that
// finishes it: what every signal's simple processor does, in one place.

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

#include "nerivant/sdk/common/export_result.h"

namespace nerivant::inline v1::sdk::common::detail
{
// Hands each record to the exporter alone, on the caller's thread. Calls to
// the exporter never overlap: records finished on several threads at once
// wait for each other. After Shutdown records are dropped, and ForceFlush and
// a second Shutdown return false. The destructor shuts down.
//
// `Exporter` is anything with MakeRecordable, Export over a span of
// std::unique_ptr<Record>, ForceFlush and Shutdown.
template <class Record, class Exporter>
class SimpleExporter
{
public:
  // REQUIRES: `exporter` is not null.
  explicit SimpleExporter(std::unique_ptr<Exporter> exporter) : exporter_(std::move(exporter)) {}
  ~SimpleExporter() { Shutdown((std::chrono::microseconds::max)()); }
  SimpleExporter(const SimpleExporter &)            = delete;
  SimpleExporter &operator=(const SimpleExporter &) = delete;

  Exporter &exporter() const noexcept { return *exporter_; }

  void Export(std::unique_ptr<Record> &&record) noexcept
  {
    std::unique_ptr<Record> batch[] = {std::move(record)};
    std::lock_guard<std::mutex> lock(mutex_);
    if (!shutdown_)
    {
      exporter_->Export(batch);
    }
  }

  bool ForceFlush(std::chrono::microseconds timeout) noexcept
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return !shutdown_ && exporter_->ForceFlush(timeout);
  }

  bool Shutdown(std::chrono::microseconds timeout) noexcept
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutdown_)
    {
      return false;
    }
    shutdown_ = true;
    return exporter_->Shutdown(timeout);
  }

private:
  std::unique_ptr<Exporter> exporter_;
  std::mutex mutex_;  // one exporter call at a time
  bool shutdown_ = false;
};
}  // namespace nerivant::inline v1::sdk::common::detail
