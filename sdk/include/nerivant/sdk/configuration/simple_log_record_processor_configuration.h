#pragma once

#include <memory>

#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/log_record_processor_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Exports every log record as it is emitted.
class SimpleLogRecordProcessorConfiguration : public LogRecordProcessorConfiguration
{
public:
  void Accept(LogRecordProcessorConfigurationVisitor *visitor) const override;

  std::unique_ptr<LogRecordExporterConfiguration> exporter;
};
}  // namespace nerivant::inline v1::sdk::configuration
