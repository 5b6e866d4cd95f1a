/*
 * Adapts a generic batching helper to spans and reads the batch options from environment
 * variables. The options constructor reads the environment on every construction and falls back to
 * a default-built BatchExportOptions. The processor forwards sampled spans, flushes, shutdowns and
 * keep-alive owners to its batch_ member.
 */
#include "nerivant/sdk/trace/batch_span_processor.h"

#include <utility>

#include "nerivant/sdk/common/env_variables.h"

namespace nerivant::inline v1::sdk::trace
{
namespace batch_span_processor_options_env
{
namespace
{
// Default-constructed once; its field values supply every fallback below.
const common::BatchExportOptions kDefaults;

common::BatchExportOptions::Duration DurationFromEnv(const char *name,
                                                     common::BatchExportOptions::Duration fallback)
{
  // The variable is read as a plain number in the fallback duration's own unit, because count() is
  // passed in and the result is converted back to Duration.
  return common::BatchExportOptions::Duration(
      common::GetUnsignedEnvironmentVariable(name, fallback.count()));
}

std::size_t CountFromEnv(const char *name, std::size_t fallback)
{
  const std::uint64_t value = common::GetUnsignedEnvironmentVariable(name, fallback);
  // Where size_t is narrower than 64 bits, a huge value clamps to SIZE_MAX instead of wrapping to
  // a small count.
  return value > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(value);
}
}  // namespace

std::size_t GetMaxQueueSizeFromEnv()
{
  return CountFromEnv("NRVT_BATCH_SPAN_MAX_QUEUE_SIZE", kDefaults.max_queue_size);
}

common::BatchExportOptions::Duration GetScheduleDelayFromEnv()
{
  return DurationFromEnv("NRVT_BATCH_SPAN_SCHEDULE_DELAY", kDefaults.schedule_delay);
}

common::BatchExportOptions::Duration GetExportTimeoutFromEnv()
{
  return DurationFromEnv("NRVT_BATCH_SPAN_EXPORT_TIMEOUT", kDefaults.export_timeout);
}

std::size_t GetMaxExportBatchSizeFromEnv()
{
  return CountFromEnv("NRVT_BATCH_SPAN_MAX_EXPORT_BATCH_SIZE", kDefaults.max_export_batch_size);
}
}  // namespace batch_span_processor_options_env

BatchSpanProcessorOptions::BatchSpanProcessorOptions()
{
  max_queue_size        = batch_span_processor_options_env::GetMaxQueueSizeFromEnv();
  schedule_delay        = batch_span_processor_options_env::GetScheduleDelayFromEnv();
  export_timeout        = batch_span_processor_options_env::GetExportTimeoutFromEnv();
  max_export_batch_size = batch_span_processor_options_env::GetMaxExportBatchSizeFromEnv();
}

BatchSpanProcessor::BatchSpanProcessor(std::unique_ptr<SpanExporter> &&exporter,
                                       const BatchSpanProcessorOptions &options)
    : batch_(std::move(exporter), options, "BatchSpanProcessor", "spans")
{
}

std::unique_ptr<Recordable> BatchSpanProcessor::MakeRecordable() noexcept
{
  return batch_.exporter().MakeRecordable();
}

// Nothing happens at start; spans reach the batch only through OnEnd.
void BatchSpanProcessor::OnStart(Recordable &, const nerivant::trace::SpanContext &) noexcept {}

void BatchSpanProcessor::OnEnd(std::unique_ptr<Recordable> &&span) noexcept
{
  // Null and unsampled spans are dropped here, so only sampled spans take space in the batch.
  if (span && span->IsSampled())
  {
    batch_.Push(std::move(span));
  }
}

bool BatchSpanProcessor::ForceFlush(Timeout timeout) noexcept
{
  return batch_.ForceFlush(timeout);
}

bool BatchSpanProcessor::Shutdown(Timeout timeout) noexcept
{
  return batch_.Shutdown(timeout);
}

void BatchSpanProcessor::KeepAlive(std::shared_ptr<const void> owner) noexcept
{
  batch_.KeepAlive(std::move(owner));
}

std::unique_ptr<SpanProcessor> BatchSpanProcessorFactory::Create(
    std::unique_ptr<SpanExporter> &&exporter,
    const BatchSpanProcessorOptions &options)
{
  return std::make_unique<BatchSpanProcessor>(std::move(exporter), options);
}
}  // namespace nerivant::inline v1::sdk::trace
