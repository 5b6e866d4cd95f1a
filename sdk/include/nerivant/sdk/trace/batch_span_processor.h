#pragma once

// The batch span processor, its options and their environment variables.

#include <cstdint>
#include <memory>

#include "nerivant/sdk/common/batch_export.h"
#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/sdk/trace/span_processor.h"

namespace nerivant::inline v1::sdk::trace
{
// The defaults of the options, each read from its environment variable when
// set: a count (milliseconds for the two durations). An invalid value gives
// the built-in default and one Warning line.
namespace batch_span_processor_options_env
{
// NRVT_BATCH_SPAN_MAX_QUEUE_SIZE, default 2048.
std::size_t GetMaxQueueSizeFromEnv();
// NRVT_BATCH_SPAN_SCHEDULE_DELAY, default 5000.
common::BatchExportOptions::Duration GetScheduleDelayFromEnv();
// NRVT_BATCH_SPAN_EXPORT_TIMEOUT, default 30000.
common::BatchExportOptions::Duration GetExportTimeoutFromEnv();
// NRVT_BATCH_SPAN_MAX_EXPORT_BATCH_SIZE, default 512.
std::size_t GetMaxExportBatchSizeFromEnv();
}  // namespace batch_span_processor_options_env

// The batching options (see BatchExportOptions for what each means and how
// unworkable values are made safe), defaulted from the environment.
struct BatchSpanProcessorOptions : common::BatchExportOptions
{
  BatchSpanProcessorOptions();
};

// Queues sampled spans as they end and exports them in batches from one
// worker thread, so the threads that end spans never wait for the exporter.
// See common::detail::BatchExportWorker for queueing, dropping, flushing and
// shutting down.
class BatchSpanProcessor final : public SpanProcessor
{
public:
  // REQUIRES: `exporter` is not null.
  BatchSpanProcessor(std::unique_ptr<SpanExporter> &&exporter,
                     const BatchSpanProcessorOptions &options);

  std::unique_ptr<Recordable> MakeRecordable() noexcept override;
  void OnStart(Recordable &span,
               const nerivant::trace::SpanContext &parent_context) noexcept override;
  void OnEnd(std::unique_ptr<Recordable> &&span) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;
  void KeepAlive(std::shared_ptr<const void> owner) noexcept override;

  // Spans dropped so far: the queue was full, or Shutdown gave up waiting
  // before they were exported.
  std::uint64_t DroppedSpanCount() const noexcept { return batch_.DroppedCount(); }
  // The options in effect, after unworkable values were made safe.
  const common::BatchExportOptions &options() const noexcept { return batch_.options(); }

private:
  common::detail::BatchExporter<Recordable, SpanExporter> batch_;
};

class BatchSpanProcessorFactory
{
public:
  static std::unique_ptr<SpanProcessor> Create(std::unique_ptr<SpanExporter> &&exporter,
                                               const BatchSpanProcessorOptions &options);
};
}  // namespace nerivant::inline v1::sdk::trace
