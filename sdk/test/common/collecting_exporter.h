#pragma once

// An exporter of any signal that keeps what it receives, can hang on demand
// and notices overlapping calls: what the processor tests of every signal
// watch.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "nerivant/nostd/span.h"
#include "nerivant/sdk/common/export_result.h"

namespace nerivant::sdk::common::testing
{
// What a CollectingExporterFor saw; shared with the test, which outlives the
// exporter's owner.
template <class Data>
struct CollectedRecords
{
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::unique_ptr<Data>> records;
  std::vector<std::size_t> batch_sizes;
  int force_flushes = 0;
  int shutdowns     = 0;
  // The timeouts the last ForceFlush and Shutdown received.
  std::chrono::microseconds flush_timeout{-1};
  std::chrono::microseconds shutdown_timeout{-1};
  std::atomic<int> in_export{0};
  std::atomic<bool> overlapped{false};

  // While true, Export waits (a hung exporter) until it turns false.
  bool hold = false;
  // How long each Export takes at least (a slow exporter).
  std::chrono::microseconds export_time{0};

  std::size_t Count()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return records.size();
  }
  // Waits until `count` records arrived; false after `timeout`.
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
  {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return records.size() >= count; });
  }
  void Hold()
  {
    std::lock_guard<std::mutex> lock(mutex);
    hold = true;
  }
  void Release()
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      hold = false;
    }
    changed.notify_all();
  }
};

// `Exporter` is a signal's exporter interface whose records are `Data`.
template <class Data, class Exporter, class Collected = CollectedRecords<Data>>
class CollectingExporterFor final : public Exporter
{
public:
  using Recordable =
      typename std::remove_reference_t<decltype(*std::declval<Exporter &>().MakeRecordable())>;

  explicit CollectingExporterFor(std::shared_ptr<Collected> collected)
      : collected_(std::move(collected))
  {
  }

  std::unique_ptr<Recordable> MakeRecordable() noexcept override
  {
    return std::make_unique<Data>();
  }

  ExportResult Export(const nostd::span<std::unique_ptr<Recordable>> &batch) noexcept override
  {
    if (collected_->in_export.fetch_add(1) != 0)
    {
      collected_->overlapped = true;
    }
    std::this_thread::sleep_for(collected_->export_time);
    {
      std::unique_lock<std::mutex> lock(collected_->mutex);
      collected_->changed.wait(lock, [&] { return !collected_->hold; });
      collected_->batch_sizes.push_back(batch.size());
      for (auto &record : batch)
      {
        collected_->records.emplace_back(static_cast<Data *>(record.release()));
      }
    }
    collected_->changed.notify_all();
    collected_->in_export.fetch_sub(1);
    return ExportResult::kSuccess;
  }

  bool ForceFlush(typename Exporter::Timeout timeout) noexcept override
  {
    std::lock_guard<std::mutex> lock(collected_->mutex);
    ++collected_->force_flushes;
    collected_->flush_timeout = timeout;
    return true;
  }
  bool Shutdown(typename Exporter::Timeout timeout) noexcept override
  {
    {
      std::lock_guard<std::mutex> lock(collected_->mutex);
      ++collected_->shutdowns;
      collected_->shutdown_timeout = timeout;
    }
    collected_->changed.notify_all();
    return true;
  }

private:
  std::shared_ptr<Collected> collected_;
};
}  // namespace nerivant::sdk::common::testing
