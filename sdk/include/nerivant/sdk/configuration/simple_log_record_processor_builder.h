#pragma once

#include <memory>

#include "nerivant/sdk/configuration/simple_log_record_processor_configuration.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/logs/log_record_processor.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "simple" log record processor around the exporter it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class SimpleLogRecordProcessorBuilder
{
public:
  virtual ~SimpleLogRecordProcessorBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordProcessor> Build(
      const SimpleLogRecordProcessorConfiguration *model,
      std::unique_ptr<sdk::logs::LogRecordExporter> &&exporter) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
