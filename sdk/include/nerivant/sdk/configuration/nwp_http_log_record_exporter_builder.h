#pragma once

#include <memory>

#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_configuration.h"
#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the log record exporter of an "nwp_http" entry.
// `model` belongs to the configuration: use it during the call, never keep it.
class NwpHttpLogRecordExporterBuilder
{
public:
  virtual ~NwpHttpLogRecordExporterBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const NwpHttpLogRecordExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
