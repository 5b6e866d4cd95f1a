#pragma once

// The console log record exporter: one readable block of text per record,
// for seeing telemetry flow while setting things up.

#include <iosfwd>
#include <memory>
#include <mutex>

#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
class Registry;
}  // namespace nerivant::inline v1::sdk::configuration

namespace nerivant::inline v1::exporter::console
{
// Writes each exported record as one block: timestamps (UTC), severity,
// body, event name, trace context, attributes (with the count the limits
// dropped), scope and resource. A block is written with one call, so blocks
// of several exporters sharing a stream do not interleave. After Shutdown,
// Export fails and writes nothing.
class ConsoleLogRecordExporter final : public sdk::logs::LogRecordExporter
{
public:
  // REQUIRES: `out` outlives the exporter. Default: std::cout.
  ConsoleLogRecordExporter();
  explicit ConsoleLogRecordExporter(std::ostream &out);

  std::unique_ptr<sdk::logs::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::logs::Recordable>> &records) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  std::ostream &out_;
  std::mutex mutex_;
  bool shutdown_ = false;
};

class ConsoleLogRecordExporterFactory
{
public:
  static std::unique_ptr<sdk::logs::LogRecordExporter> Create();
  static std::unique_ptr<sdk::logs::LogRecordExporter> Create(std::ostream &out);
};

// Fills the registry's console log record exporter slot with a builder of
// exporters writing to std::cout, replacing what the slot held.
void RegisterConsoleLogRecordExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporter::console
