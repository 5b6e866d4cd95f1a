#pragma once

#include <string>

#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Writes log records as nwp to a file or stream.
class NwpFileLogRecordExporterConfiguration : public LogRecordExporterConfiguration
{
public:
  void Accept(LogRecordExporterConfigurationVisitor *visitor) const override;

  std::string output_stream;
};
}  // namespace nerivant::inline v1::sdk::configuration
