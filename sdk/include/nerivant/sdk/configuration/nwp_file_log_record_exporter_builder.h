#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_configuration.h"
#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the log record exporter of an "nwp_file/development" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpFileLogRecordExporterBuilder
{
public:
  virtual ~NwpFileLogRecordExporterBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const NwpFileLogRecordExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
