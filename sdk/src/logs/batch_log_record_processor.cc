/*
 * Builds a batch processor for log records. Its queue size, schedule delay, export timeout and
 * batch size come from NRVT_BATCH_LOG_* environment variables, with the shared batch defaults as
 * fallbacks except for a one-second delay. Every processor call is forwarded to batch_, which is
 * built from the exporter and the options and does the queueing and exporting; this file only
 * adapts the log interfaces to it.
 */
#include "nerivant/sdk/logs/batch_log_record_processor.h"

#include <utility>

namespace nerivant::inline v1::sdk::logs
{
namespace batch_log_record_processor_options_env
{
namespace
{
// Records wait at most a second by default: logs are read soon after they
// are written, more often than spans.
constexpr common::BatchExportOptions::Duration kDefaultScheduleDelay{1000};
// Default-constructed shared options, which supply every fallback except the schedule delay.
const common::BatchExportOptions kDefaults;
}  // namespace

std::size_t GetMaxQueueSizeFromEnv()
{
  return common::detail::BatchCountFromEnv("NRVT_BATCH_LOG_MAX_QUEUE_SIZE",
                                           kDefaults.max_queue_size);
}

common::BatchExportOptions::Duration GetScheduleDelayFromEnv()
{
  return common::detail::BatchDurationFromEnv("NRVT_BATCH_LOG_SCHEDULE_DELAY",
                                              kDefaultScheduleDelay);
}

common::BatchExportOptions::Duration GetExportTimeoutFromEnv()
{
  return common::detail::BatchDurationFromEnv("NRVT_BATCH_LOG_EXPORT_TIMEOUT",
                                              kDefaults.export_timeout);
}

std::size_t GetMaxExportBatchSizeFromEnv()
{
  return common::detail::BatchCountFromEnv("NRVT_BATCH_LOG_MAX_EXPORT_BATCH_SIZE",
                                           kDefaults.max_export_batch_size);
}
}  // namespace batch_log_record_processor_options_env

BatchLogRecordProcessorOptions::BatchLogRecordProcessorOptions()
{
  // The environment is read again each time default options are constructed, so later changes to
  // it show up in later objects.
  max_queue_size        = batch_log_record_processor_options_env::GetMaxQueueSizeFromEnv();
  schedule_delay        = batch_log_record_processor_options_env::GetScheduleDelayFromEnv();
  export_timeout        = batch_log_record_processor_options_env::GetExportTimeoutFromEnv();
  max_export_batch_size = batch_log_record_processor_options_env::GetMaxExportBatchSizeFromEnv();
}

// The two strings name the processor and what it carries, for batch_'s own use.
BatchLogRecordProcessor::BatchLogRecordProcessor(std::unique_ptr<LogRecordExporter> &&exporter,
                                                 const BatchLogRecordProcessorOptions &options)
    : batch_(std::move(exporter), options, "BatchLogRecordProcessor", "log records")
{
}

std::unique_ptr<Recordable> BatchLogRecordProcessor::MakeRecordable() noexcept
{
  // Recordables come from the exporter, so what gets queued is the exporter's own type.
  return batch_.exporter().MakeRecordable();
}

void BatchLogRecordProcessor::OnEmit(std::unique_ptr<Recordable> &&record) noexcept
{
  // A null record is dropped before it reaches the queue.
  if (record)
  {
    batch_.Push(std::move(record));
  }
}

bool BatchLogRecordProcessor::ForceFlush(Timeout timeout) noexcept
{
  return batch_.ForceFlush(timeout);
}

bool BatchLogRecordProcessor::Shutdown(Timeout timeout) noexcept
{
  return batch_.Shutdown(timeout);
}

void BatchLogRecordProcessor::KeepAlive(std::shared_ptr<const void> owner) noexcept
{
  // LoggerContext calls this with its shared record references, and batch_ takes a share of them.
  batch_.KeepAlive(std::move(owner));
}

std::unique_ptr<LogRecordProcessor> BatchLogRecordProcessorFactory::Create(
    std::unique_ptr<LogRecordExporter> &&exporter,
    const BatchLogRecordProcessorOptions &options)
{
  // Returned as the base interface, so a caller can hold it with other processors.
  return std::make_unique<BatchLogRecordProcessor>(std::move(exporter), options);
}
}  // namespace nerivant::inline v1::sdk::logs
