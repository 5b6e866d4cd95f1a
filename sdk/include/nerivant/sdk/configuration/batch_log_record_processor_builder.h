#pragma once

#include <memory>

#include "nerivant/sdk/configuration/batch_log_record_processor_configuration.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/logs/log_record_processor.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "batch" log record processor around the exporter it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class BatchLogRecordProcessorBuilder
{
public:
  virtual ~BatchLogRecordProcessorBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordProcessor> Build(
      const BatchLogRecordProcessorConfiguration *model,
      std::unique_ptr<sdk::logs::LogRecordExporter> &&exporter) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
