#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_log_record_exporter_configuration.h"
#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a log record exporter written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionLogRecordExporterBuilder
{
public:
  virtual ~ExtensionLogRecordExporterBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const ExtensionLogRecordExporterConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
