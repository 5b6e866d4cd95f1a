#pragma once

#include <memory>

#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/logger_configurator_configuration.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/logs/log_record_processor.h"
#include "nerivant/sdk/logs/logger_config.h"

namespace nerivant::inline v1::sdk::configuration
{
// Turns logs records into logs SDK objects through the builders of a
// registry; never makes an SDK object itself.
//
// Each record goes to the registry slot of its kind (an extension record to
// the builder registered under its name); a missing builder is an
// UnsupportedException naming it ("No builder for ConsoleLogRecordExporter",
// "No http builder for NwpLogRecordExporter", "CreateExtensionLogRecordExporter()
// no builder for <name>", ...). A batch or simple processor's exporter is
// built before the processor's own builder is looked up, so an exporter
// error is the one reported. What a builder returns, null included, is
// passed on unchanged; exceptions pass through. The chosen builder is logged
// at Debug.
//
// REQUIRES: `registry` is not null and not changed during the call. A null
// `model`, or a batch or simple processor record without an exporter, is
// refused with an UnsupportedException.
class LogsBuilderUtils
{
public:
  static std::unique_ptr<sdk::logs::LogRecordExporter> CreateLogRecordExporter(
      const Registry *registry,
      const std::unique_ptr<LogRecordExporterConfiguration> &model);

  static std::unique_ptr<sdk::logs::LogRecordProcessor> CreateLogRecordProcessor(
      const Registry *registry,
      const std::unique_ptr<LogRecordProcessorConfiguration> &model);

  static std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::logs::LoggerConfig>>
  CreateLoggerConfigurator(const Registry *registry,
                           const std::unique_ptr<LoggerConfiguratorConfiguration> &model);
};
}  // namespace nerivant::inline v1::sdk::configuration
