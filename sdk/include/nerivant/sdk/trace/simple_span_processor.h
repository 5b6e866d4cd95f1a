#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/sdk/trace/span_processor.h"

namespace nerivant::inline v1::sdk::trace
{
// Exports each sampled span on the thread that ends it, one span per Export.
// Calls to the exporter never overlap: spans ended on several threads at
// once wait for each other. Meant for debugging and tests; in production the
// batch processor keeps the exporter off the application's threads.
//
// An exporter whose own work is traced through the same provider ends spans
// inside Export, on the exporting thread. Those spans are dropped and
// counted (one Warning line the first time), and ForceFlush and Shutdown
// called there return false at once: each would otherwise wait for the
// export that called it.
class SimpleSpanProcessor final : public SpanProcessor
{
public:
  // REQUIRES: `exporter` is not null.
  explicit SimpleSpanProcessor(std::unique_ptr<SpanExporter> &&exporter);
  ~SimpleSpanProcessor() override;

  std::unique_ptr<Recordable> MakeRecordable() noexcept override;
  void OnStart(Recordable &span,
               const nerivant::trace::SpanContext &parent_context) noexcept override;
  void OnEnd(std::unique_ptr<Recordable> &&span) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

  // Spans dropped so far because they ended inside this processor's Export.
  std::uint64_t DroppedSpanCount() const noexcept
  {
    return dropped_.load(std::memory_order_relaxed);
  }

private:
  // True on the thread that is inside the exporter's Export right now.
  bool InExport() const noexcept
  {
    return exporting_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }

  std::unique_ptr<SpanExporter> exporter_;
  std::mutex mutex_;  // one exporter call at a time
  bool shutdown_ = false;
  // Only the exporting thread itself ever finds its own id here.
  std::atomic<std::thread::id> exporting_{};
  std::atomic<std::uint64_t> dropped_{0};
};

class SimpleSpanProcessorFactory
{
public:
  static std::unique_ptr<SpanProcessor> Create(std::unique_ptr<SpanExporter> &&exporter);
};
}  // namespace nerivant::inline v1::sdk::trace
