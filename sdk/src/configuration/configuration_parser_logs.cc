// The "logger_provider" section: processors, exporters, limits and the logger
// configurator.

#include <string>
#include <utility>

#include "configuration_parser_utils.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace nerivant::inline v1::sdk::configuration
{
using namespace parser_utils;

// Builds the logger provider model. Processors are required and must yield at least one entry.
// Limits and the logger configurator are filled only when their keys are present; otherwise those
// members keep their default-constructed state.
std::unique_ptr<LoggerProviderConfiguration> ConfigurationParser::ParseLoggerProviderConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                                     = std::make_unique<LoggerProviderConfiguration>();
  const std::unique_ptr<DocumentNode> processors = node->GetRequiredChildNode("processors");
  model->processors = ReadItems<std::unique_ptr<LogRecordProcessorConfiguration>>(
      processors, [this](const auto &item) { return ParseLogRecordProcessorConfiguration(item); });
  // An empty processors list is rejected with the location of the processors node, so the error
  // points at the list itself rather than at the whole provider section.
  if (model->processors.empty())
  {
    throw InvalidSchemaException(processors->Location(), "Illegal logger provider, 0 processors");
  }
  if (auto child = node->GetChildNode("limits"))
  {
    model->limits = ParseLogRecordLimitsConfiguration(child);
  }
  // The configurator is looked up only under the key with the "/development" suffix. A bare
  // "logger_configurator" key is never read here.
  if (auto child = node->GetChildNode("logger_configurator/development"))
  {
    model->logger_configurator = ParseLoggerConfiguratorConfiguration(child);
  }
  return model;
}

// Dispatches on the component name that SelectComponent pairs with its value node. "batch" and
// "simple" have their own parsers, and any other name falls through to an extension record that
// keeps the name and the node.
std::unique_ptr<LogRecordProcessorConfiguration>
ConfigurationParser::ParseLogRecordProcessorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto [name, value] = SelectComponent(node, "Illegal log record processor, count: ");
  if (name == "batch")
  {
    return ParseBatchLogRecordProcessorConfiguration(value);
  }
  if (name == "simple")
  {
    return ParseSimpleLogRecordProcessorConfiguration(value);
  }
  // The value node is moved into the extension record, so value must not be touched after this
  // call. The two named branches above only borrow it.
  return ParseExtensionLogRecordProcessorConfiguration(name, std::move(value));
}

std::unique_ptr<BatchLogRecordProcessorConfiguration>
ConfigurationParser::ParseBatchLogRecordProcessorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model            = std::make_unique<BatchLogRecordProcessorConfiguration>();
  // Defaults when a key is absent are schedule_delay 1000, export_timeout 30000 and max_queue_size
  // 2048. For example, a batch processor that lists only an exporter gets exactly these three
  // values.
  model->schedule_delay = node->GetInteger("schedule_delay", 1000);
  model->export_timeout = node->GetInteger("export_timeout", 30000);
  model->max_queue_size = node->GetInteger("max_queue_size", 2048);
  // max_export_batch_size is read only when IsFormatAtLeast11 returns true. Otherwise the key is
  // not looked up, even if present, and the field keeps its default-constructed value.
  if (IsFormatAtLeast11())
  {
    model->max_export_batch_size = node->GetInteger("max_export_batch_size/development", 512);
  }
  // Every batch processor must carry an exporter; it is parsed after the scalar settings.
  model->exporter = ParseLogRecordExporterConfiguration(node->GetRequiredChildNode("exporter"));
  return model;
}

std::unique_ptr<SimpleLogRecordProcessorConfiguration>
ConfigurationParser::ParseSimpleLogRecordProcessorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model      = std::make_unique<SimpleLogRecordProcessorConfiguration>();
  model->exporter = ParseLogRecordExporterConfiguration(node->GetRequiredChildNode("exporter"));
  return model;
}

std::unique_ptr<ExtensionLogRecordProcessorConfiguration>
ConfigurationParser::ParseExtensionLogRecordProcessorConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionLogRecordProcessorConfiguration>(name, std::move(node));
}

// Uses the same dispatch pattern as processors. Four built-in names are matched exactly, including
// the "/development" suffix on the file exporter, and anything else becomes an extension record
// owning the moved value node.
std::unique_ptr<LogRecordExporterConfiguration>
ConfigurationParser::ParseLogRecordExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto [name, value] = SelectComponent(node, "Illegal log record exporter, count: ");
  if (name == "nwp_http")
  {
    return ParseNwpHttpLogRecordExporterConfiguration(value);
  }
  if (name == "nwp_grpc")
  {
    return ParseNwpGrpcLogRecordExporterConfiguration(value);
  }
  if (name == "nwp_file/development")
  {
    return ParseNwpFileLogRecordExporterConfiguration(value);
  }
  if (name == "console")
  {
    return ParseConsoleLogRecordExporterConfiguration(value);
  }
  return ParseExtensionLogRecordExporterConfiguration(name, std::move(value));
}

std::unique_ptr<NwpHttpLogRecordExporterConfiguration>
ConfigurationParser::ParseNwpHttpLogRecordExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<NwpHttpLogRecordExporterConfiguration>();
  // HTTP uses the dedicated ReadNwpHttpExporterFields helper. The gRPC exporter below instead
  // hands ParseGrpcTlsConfiguration to the generic ReadNwpExporterFields, so the TLS section is
  // parsed by that member.
  ReadNwpHttpExporterFields(*this, node, *model);
  return model;
}

std::unique_ptr<NwpGrpcLogRecordExporterConfiguration>
ConfigurationParser::ParseNwpGrpcLogRecordExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<NwpGrpcLogRecordExporterConfiguration>();
  ReadNwpExporterFields(*this, node, *model, &ConfigurationParser::ParseGrpcTlsConfiguration);
  return model;
}

std::unique_ptr<NwpFileLogRecordExporterConfiguration>
ConfigurationParser::ParseNwpFileLogRecordExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model           = std::make_unique<NwpFileLogRecordExporterConfiguration>();
  // An absent output_stream leaves an empty string, and its contents are not checked here.
  model->output_stream = node->GetString("output_stream", "");
  return model;
}

std::unique_ptr<ConsoleLogRecordExporterConfiguration>
ConfigurationParser::ParseConsoleLogRecordExporterConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  // The console exporter takes no settings, so the node is ignored and any keys under it go
  // unread.
  return std::make_unique<ConsoleLogRecordExporterConfiguration>();
}

std::unique_ptr<ExtensionLogRecordExporterConfiguration>
ConfigurationParser::ParseExtensionLogRecordExporterConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionLogRecordExporterConfiguration>(name, std::move(node));
}

std::unique_ptr<LogRecordLimitsConfiguration>
ConfigurationParser::ParseLogRecordLimitsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                          = std::make_unique<LogRecordLimitsConfiguration>();
  // Neither limit gets a default value here. Both go through GetOptionalInteger, unlike the
  // processor settings above, which always receive a number.
  model->attribute_value_length_limit = node->GetOptionalInteger("attribute_value_length_limit");
  model->attribute_count_limit        = node->GetOptionalInteger("attribute_count_limit");
  return model;
}

std::unique_ptr<LoggerConfiguratorConfiguration>
ConfigurationParser::ParseLoggerConfiguratorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<LoggerConfiguratorConfiguration>();
  // default_config is required, while the per-logger list is optional and keeps its
  // default-constructed state when "loggers" is absent.
  model->default_config =
      ParseLoggerConfigConfiguration(node->GetRequiredChildNode("default_config"));
  if (auto child = node->GetChildNode("loggers"))
  {
    // Matcher entries are returned by value rather than as unique_ptr, unlike processors.
    model->loggers = ReadItems<LoggerMatcherAndConfigConfiguration>(
        child, [this](const auto &item) { return ParseLoggerMatcherAndConfigConfiguration(item); });
  }
  return model;
}

LoggerMatcherAndConfigConfiguration ConfigurationParser::ParseLoggerMatcherAndConfigConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  LoggerMatcherAndConfigConfiguration model;
  // Each matcher must name its logger and carry a config; a missing one fails through the Required
  // getters.
  model.name   = node->GetRequiredString("name");
  model.config = ParseLoggerConfigConfiguration(node->GetRequiredChildNode("config"));
  return model;
}

LoggerConfigConfiguration ConfigurationParser::ParseLoggerConfigConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  LoggerConfigConfiguration model;
  // Defaults are enabled true, minimum_severity "trace" and trace_based false. The severity text,
  // defaulted or not, is resolved by ParseSeverityNumber together with the node.
  model.enabled          = node->GetBoolean("enabled", true);
  model.minimum_severity = ParseSeverityNumber(node, node->GetString("minimum_severity", "trace"));
  model.trace_based      = node->GetBoolean("trace_based", false);
  return model;
}
}  // namespace nerivant::inline v1::sdk::configuration
