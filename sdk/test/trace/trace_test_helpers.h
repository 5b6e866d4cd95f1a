#pragma once

// An exporter that keeps what it receives, and small helpers shared by the
// trace SDK tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nerivant/sdk/trace/span_data.h"
#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::sdk::trace::testing
{
// What a CollectingExporter saw; shared with the test, which outlives the
// exporter's owner.
struct Collected
{
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::unique_ptr<SpanData>> spans;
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

  std::vector<std::string> Names()
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> names;
    for (const auto &span : spans)
    {
      names.push_back(span->GetName());
    }
    return names;
  }
  std::size_t Count()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return spans.size();
  }
  // Waits until `count` spans arrived; false after `timeout`.
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
  {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return spans.size() >= count; });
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

class CollectingExporter final : public SpanExporter
{
public:
  explicit CollectingExporter(std::shared_ptr<Collected> collected)
      : collected_(std::move(collected))
  {
  }

  std::unique_ptr<Recordable> MakeRecordable() noexcept override
  {
    return std::make_unique<SpanData>();
  }

  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<Recordable>> &spans) noexcept override
  {
    if (collected_->in_export.fetch_add(1) != 0)
    {
      collected_->overlapped = true;
    }
    std::this_thread::sleep_for(collected_->export_time);
    {
      std::unique_lock<std::mutex> lock(collected_->mutex);
      collected_->changed.wait(lock, [&] { return !collected_->hold; });
      collected_->batch_sizes.push_back(spans.size());
      for (auto &span : spans)
      {
        collected_->spans.emplace_back(static_cast<SpanData *>(span.release()));
      }
    }
    collected_->changed.notify_all();
    collected_->in_export.fetch_sub(1);
    return sdk::common::ExportResult::kSuccess;
  }

  bool ForceFlush(Timeout timeout) noexcept override
  {
    std::lock_guard<std::mutex> lock(collected_->mutex);
    ++collected_->force_flushes;
    collected_->flush_timeout = timeout;
    return true;
  }
  bool Shutdown(Timeout timeout) noexcept override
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

// A trace id whose low 56 bits (the sampling randomness) are `randomness`.
inline nerivant::trace::TraceId TraceIdWithRandomness(std::uint64_t randomness,
                                                      std::uint64_t high = 1)
{
  std::uint8_t bytes[16] = {};
  for (int i = 0; i < 8; ++i)
  {
    bytes[i] = static_cast<std::uint8_t>(high >> (8 * (7 - i)));
  }
  for (int i = 0; i < 7; ++i)
  {
    bytes[9 + i] = static_cast<std::uint8_t>(randomness >> (8 * (6 - i)));
  }
  return nerivant::trace::TraceId(bytes);
}
}  // namespace nerivant::sdk::trace::testing
