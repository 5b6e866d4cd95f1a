#pragma once

#include <memory>

#include "nerivant/sdk/configuration/console_log_record_exporter_configuration.h"
#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the log record exporter of a "console" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class ConsoleLogRecordExporterBuilder
{
public:
  virtual ~ConsoleLogRecordExporterBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const ConsoleLogRecordExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
