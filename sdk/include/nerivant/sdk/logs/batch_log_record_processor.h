#pragma once

// The batch log record processor, its options and their environment
// variables.

#include <cstdint>
#include <memory>

#include "nerivant/sdk/common/batch_export.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/logs/log_record_processor.h"

namespace nerivant::inline v1::sdk::logs
{
// The defaults of the options, each read from its environment variable when
// set: a count (milliseconds for the two durations). An invalid value gives
// the built-in default and one Warning line.
namespace batch_log_record_processor_options_env
{
// NRVT_BATCH_LOG_MAX_QUEUE_SIZE, default 2048.
std::size_t GetMaxQueueSizeFromEnv();
// NRVT_BATCH_LOG_SCHEDULE_DELAY, default 1000.
common::BatchExportOptions::Duration GetScheduleDelayFromEnv();
// NRVT_BATCH_LOG_EXPORT_TIMEOUT, default 30000.
common::BatchExportOptions::Duration GetExportTimeoutFromEnv();
// NRVT_BATCH_LOG_MAX_EXPORT_BATCH_SIZE, default 512.
std::size_t GetMaxExportBatchSizeFromEnv();
}  // namespace batch_log_record_processor_options_env

// The batching options (see BatchExportOptions for what each means and how
// unworkable values are made safe), defaulted from the environment.
struct BatchLogRecordProcessorOptions : common::BatchExportOptions
{
  BatchLogRecordProcessorOptions();
};

// Queues records as they are emitted and exports them in batches from one
// worker thread, so the threads that log never wait for the exporter. The
// same queue and worker as the batch span processor: see
// common::detail::BatchExportWorker for queueing, dropping, flushing and
// shutting down.
class BatchLogRecordProcessor final : public LogRecordProcessor
{
public:
  // REQUIRES: `exporter` is not null.
  BatchLogRecordProcessor(std::unique_ptr<LogRecordExporter> &&exporter,
                          const BatchLogRecordProcessorOptions &options);

  std::unique_ptr<Recordable> MakeRecordable() noexcept override;
  void OnEmit(std::unique_ptr<Recordable> &&record) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;
  void KeepAlive(std::shared_ptr<const void> owner) noexcept override;

  // Records dropped so far: the queue was full, or Shutdown gave up waiting
  // before they were exported.
  std::uint64_t DroppedRecordCount() const noexcept { return batch_.DroppedCount(); }
  // The options in effect, after unworkable values were made safe.
  const common::BatchExportOptions &options() const noexcept { return batch_.options(); }

private:
  common::detail::BatchExporter<Recordable, LogRecordExporter> batch_;
};

class BatchLogRecordProcessorFactory
{
public:
  // REQUIRES: `exporter` is not null.
  static std::unique_ptr<LogRecordProcessor> Create(std::unique_ptr<LogRecordExporter> &&exporter,
                                                    const BatchLogRecordProcessorOptions &options);
};
}  // namespace nerivant::inline v1::sdk::logs
