#pragma once

#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Prints log records to the console; it has no settings.
class ConsoleLogRecordExporterConfiguration : public LogRecordExporterConfiguration
{
public:
  void Accept(LogRecordExporterConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
