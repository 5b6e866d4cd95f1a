#pragma once

#include <cstddef>
#include <memory>

#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/log_record_processor_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Exports log records in batches. The two durations are plain counts in the
// unit of the SDK's batch log record processor options (milliseconds).
class BatchLogRecordProcessorConfiguration : public LogRecordProcessorConfiguration
{
public:
  void Accept(LogRecordProcessorConfigurationVisitor *visitor) const override;

  std::size_t schedule_delay{1000};
  std::size_t export_timeout{30000};
  std::size_t max_queue_size{2048};
  std::size_t max_export_batch_size{512};
  std::unique_ptr<LogRecordExporterConfiguration> exporter;
};
}  // namespace nerivant::inline v1::sdk::configuration
