#pragma once

#include <cstdint>
#include <memory>

#include "nerivant/sdk/common/simple_export.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/logs/log_record_processor.h"

namespace nerivant::inline v1::sdk::logs
{
// Exports each record on the thread that emits it, one record per Export.
// Calls to the exporter never overlap: records emitted on several threads
// at once wait for each other. Meant for debugging and tests; in production
// the batch processor keeps the exporter off the application's threads.
// After Shutdown, records are dropped. The destructor shuts down.
//
// An exporter whose own work is logged through the same provider emits
// records inside Export, on the exporting thread. Those records are dropped
// and counted (one Warning line the first time), and ForceFlush and Shutdown
// called there return false at once: each would otherwise wait for the
// export that called it.
class SimpleLogRecordProcessor final : public LogRecordProcessor
{
public:
  // REQUIRES: `exporter` is not null.
  explicit SimpleLogRecordProcessor(std::unique_ptr<LogRecordExporter> &&exporter);

  std::unique_ptr<Recordable> MakeRecordable() noexcept override;
  void OnEmit(std::unique_ptr<Recordable> &&record) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

  // Records dropped so far because they were emitted inside this
  // processor's Export.
  std::uint64_t DroppedRecordCount() const noexcept { return simple_.DroppedCount(); }

private:
  common::detail::SimpleExporter<Recordable, LogRecordExporter> simple_;
};

class SimpleLogRecordProcessorFactory
{
public:
  // REQUIRES: `exporter` is not null.
  static std::unique_ptr<LogRecordProcessor> Create(std::unique_ptr<LogRecordExporter> &&exporter);
};
}  // namespace nerivant::inline v1::sdk::logs
