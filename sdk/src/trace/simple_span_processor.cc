/*
 * Exports each sampled span as soon as it ends, one at a time, under a mutex that also orders
 * ForceFlush and Shutdown against exports. OnEnd hands the single recordable to the exporter; once
 * Shutdown has run, later spans are not exported and flushes and shutdowns report false.
 * exporting_ holds the exporting thread's id during Export, which lets the three calls recognise
 * that they come from inside the exporter and return early instead of taking the mutex that thread
 * already holds.
 */
#include "nerivant/sdk/trace/simple_span_processor.h"

#include <utility>

#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::trace
{
SimpleSpanProcessor::SimpleSpanProcessor(std::unique_ptr<SpanExporter> &&exporter)
    : exporter_(std::move(exporter))
{
}

SimpleSpanProcessor::~SimpleSpanProcessor()
{
  // Uses Shutdown's default timeout; after an explicit Shutdown this call just returns false.
  Shutdown();
}

std::unique_ptr<Recordable> SimpleSpanProcessor::MakeRecordable() noexcept
{
  return exporter_->MakeRecordable();
}

void SimpleSpanProcessor::OnStart(Recordable &, const nerivant::trace::SpanContext &) noexcept {}

void SimpleSpanProcessor::OnEnd(std::unique_ptr<Recordable> &&span) noexcept
{
  if (!span || !span->IsSampled())
  {
    return;
  }
  if (InExport())
  {
    // Only the first such drop is logged, since fetch_add returns the count from before this one.
    if (dropped_.fetch_add(1, std::memory_order_relaxed) == 0)
    {
      NRVT_LOG_WARN("SimpleSpanProcessor: dropping spans that its exporter ends while exporting");
    }
    return;
  }
  std::unique_ptr<Recordable> batch[] = {std::move(span)};
  std::lock_guard<std::mutex> lock(mutex_);
  if (!shutdown_)
  {
    exporting_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    exporter_->Export(batch);
    exporting_.store(std::thread::id(), std::memory_order_relaxed);
  }
}

bool SimpleSpanProcessor::ForceFlush(Timeout timeout) noexcept
{
  if (InExport())
  {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return !shutdown_ && exporter_->ForceFlush(timeout);
}

bool SimpleSpanProcessor::Shutdown(Timeout timeout) noexcept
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

std::unique_ptr<SpanProcessor> SimpleSpanProcessorFactory::Create(
    std::unique_ptr<SpanExporter> &&exporter)
{
  return std::make_unique<SimpleSpanProcessor>(std::move(exporter));
}
}  // namespace nerivant::inline v1::sdk::trace
