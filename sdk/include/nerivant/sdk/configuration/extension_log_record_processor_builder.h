#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_log_record_processor_configuration.h"
#include "nerivant/sdk/logs/log_record_processor.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a log record processor written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionLogRecordProcessorBuilder
{
public:
  virtual ~ExtensionLogRecordProcessorBuilder() = default;
  virtual std::unique_ptr<sdk::logs::LogRecordProcessor> Build(
      const ExtensionLogRecordProcessorConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
