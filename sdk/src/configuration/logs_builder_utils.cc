/*
 * Turns log exporter, processor and logger-configurator records into SDK objects through the
 * builders held in a Registry. Each record kind is routed by a visitor whose Visit method picks
 * the registry slot and stores the product in its result field; extension records are looked up by
 * their name. A batch or simple processor's exporter is built first and moved into the processor
 * builder, so that builder receives a built exporter. A null record is refused with
 * UnsupportedException.
 */
#include "nerivant/sdk/configuration/logs_builder_utils.h"

#include <utility>

#include "builder_steps.h"
#include "nerivant/sdk/configuration/batch_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/console_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/log_record_exporter_configuration_visitor.h"
#include "nerivant/sdk/configuration/log_record_processor_configuration_visitor.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/simple_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using detail::CreateNamed;
using detail::CreateTyped;
using sdk::logs::LogRecordExporter;
using sdk::logs::LogRecordProcessor;

// A processor's exporter, built before the processor's own slot is read.
std::unique_ptr<LogRecordExporter> CreateProcessorExporter(
    const Registry *registry,
    const std::unique_ptr<LogRecordExporterConfiguration> &model,
    const char *missing)
{
  // A processor record without an exporter is refused before any builder runs, with the text the
  // caller chose.
  if (!model)
  {
    throw UnsupportedException(missing);
  }
  return LogsBuilderUtils::CreateLogRecordExporter(registry, model);
}

// Exporter visitor: each Visit passes the matching registry builder and the record to CreateTyped,
// along with texts for a missing builder and for using the registered one; the product ends up in
// result.
class LogRecordExporterDispatcher final : public LogRecordExporterConfigurationVisitor
{
public:
  explicit LogRecordExporterDispatcher(const Registry *registry_in) : registry(registry_in) {}

  void VisitNwpHttp(const NwpHttpLogRecordExporterConfiguration *model) override
  {
    result = CreateTyped(registry->GetNwpHttpLogRecordBuilder(),
                         "No http builder for NwpLogRecordExporter",
                         "CreateNwpHttpLogRecordExporter() using registered http builder", model);
  }
  void VisitNwpGrpc(const NwpGrpcLogRecordExporterConfiguration *model) override
  {
    result = CreateTyped(registry->GetNwpGrpcLogRecordBuilder(),
                         "No grpc builder for NwpLogRecordExporter",
                         "CreateNwpGrpcLogRecordExporter() using registered grpc builder", model);
  }
  void VisitNwpFile(const NwpFileLogRecordExporterConfiguration *model) override
  {
    result = CreateTyped(registry->GetNwpFileLogRecordBuilder(),
                         "No file builder for NwpLogRecordExporter",
                         "CreateNwpFileLogRecordExporter() using registered file builder", model);
  }
  void VisitConsole(const ConsoleLogRecordExporterConfiguration *model) override
  {
    result = CreateTyped(registry->GetConsoleLogRecordBuilder(),
                         "No builder for ConsoleLogRecordExporter",
                         "CreateConsoleLogRecordExporter() using registered builder", model);
  }
  void VisitExtension(const ExtensionLogRecordExporterConfiguration *model) override
  {
    // Extension exporters are found by the record's name, so each distinct name needs its own
    // registered builder.
    result = CreateNamed(registry->GetExtensionLogRecordExporterBuilder(model->name),
                         "CreateExtensionLogRecordExporter() no builder for ",
                         "CreateExtensionLogRecordExporter() using registered builder ", model);
  }

  // Read by the caller after Accept; empty until a Visit has run.
  std::unique_ptr<LogRecordExporter> result;
  // Not owned; the registry must outlive the dispatcher.
  const Registry *registry;
};

class LogRecordProcessorDispatcher final : public LogRecordProcessorConfigurationVisitor
{
public:
  explicit LogRecordProcessorDispatcher(const Registry *registry_in) : registry(registry_in) {}

  void VisitBatch(const BatchLogRecordProcessorConfiguration *model) override
  {
    // The exporter is built before the processor builder is fetched, so a missing exporter builder
    // is reported ahead of a missing processor builder.
    auto exporter = CreateProcessorExporter(registry, model->exporter,
                                            "BatchLogRecordProcessor has no exporter");
    result        = CreateTyped(
               registry->GetBatchLogRecordProcessorBuilder(), "No builder for BatchLogRecordProcessor",
               "CreateBatchLogRecordProcessor() using registered builder", model, std::move(exporter));
  }
  void VisitSimple(const SimpleLogRecordProcessorConfiguration *model) override
  {
    auto exporter = CreateProcessorExporter(registry, model->exporter,
                                            "SimpleLogRecordProcessor has no exporter");
    result        = CreateTyped(
               registry->GetSimpleLogRecordProcessorBuilder(), "No builder for SimpleLogRecordProcessor",
               "CreateSimpleLogRecordProcessor() using registered builder", model, std::move(exporter));
  }
  void VisitExtension(const ExtensionLogRecordProcessorConfiguration *model) override
  {
    // Unlike batch and simple, no exporter is built here; the named builder receives only the
    // record.
    result = CreateNamed(registry->GetExtensionLogRecordProcessorBuilder(model->name),
                         "CreateExtensionLogRecordProcessor() no builder for ",
                         "CreateExtensionLogRecordProcessor() using registered builder ", model);
  }

  std::unique_ptr<LogRecordProcessor> result;
  const Registry *registry;
};
}  // namespace

std::unique_ptr<LogRecordExporter> LogsBuilderUtils::CreateLogRecordExporter(
    const Registry *registry,
    const std::unique_ptr<LogRecordExporterConfiguration> &model)
{
  // Dispatch gets the text for a null model; the visitor class picks the builder from the record's
  // kind.
  return detail::Dispatch<LogRecordExporterDispatcher>(
      registry, model, "CreateLogRecordExporter() got a null model");
}

std::unique_ptr<LogRecordProcessor> LogsBuilderUtils::CreateLogRecordProcessor(
    const Registry *registry,
    const std::unique_ptr<LogRecordProcessorConfiguration> &model)
{
  return detail::Dispatch<LogRecordProcessorDispatcher>(
      registry, model, "CreateLogRecordProcessor() got a null model");
}

std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::logs::LoggerConfig>>
LogsBuilderUtils::CreateLoggerConfigurator(
    const Registry *registry,
    const std::unique_ptr<LoggerConfiguratorConfiguration> &model)
{
  if (!model)
  {
    throw UnsupportedException("CreateLoggerConfigurator() got a null model");
  }
  // The registry's builder decides the configurator; model.get() lends the record without
  // ownership.
  return CreateTyped(registry->GetLoggerConfiguratorBuilder(), "No builder for LoggerConfigurator",
                     "CreateLoggerConfigurator() using registered builder", model.get());
}
}  // namespace nerivant::inline v1::sdk::configuration
