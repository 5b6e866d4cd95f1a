/*
 * Parses configuration text or a file into a ParseReport rather than logging or throwing: the
 * model on success, the keys nothing read, or a Diagnostic saying why it failed. The text is
 * loaded as a YAML document and usage tracking is switched on. The parser then consumes the
 * document, and afterwards the tracked document is asked which keys went unread.
 * ParseFileWithReport resolves and reads the file, then hands its content to
 * ParseStringWithReport.
 */
#include "configuration_report.h"

#include <exception>

#include "configuration_file.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document.h"
#include "yaml_usage.h"

namespace nerivant::inline v1::sdk::configuration
{
ParseReport ParseStringWithReport(const std::string &source, const std::string &content)
{
  ParseReport report;
  report.source = source;
  try
  {
    std::unique_ptr<YamlDocument> document = LoadYamlDocument(source, content);
    EnableUsageTracking(*document);
    const YamlDocument &tracked = *document;  // owned by the model from here on
    ConfigurationParser parser;
    report.model        = parser.Parse(std::move(document));
    // This runs only after Parse returns, so every key the parser read is already marked; on any
    // exception it is skipped and unknown_keys stays empty.
    report.unknown_keys = CollectUnknownKeys(tracked);
  }
  catch (const InvalidSchemaException &e)
  {
    report.model.reset();
    report.error = Diagnostic{e.location, e.what()};
  }
  catch (const std::exception &e)
  {
    report.model.reset();
    // Failures with no place in the file get line, column and offset 0, with the source name kept.
    report.error = Diagnostic{DocumentNodeLocation{0, 0, 0, source}, e.what()};
  }
  catch (...)
  {
    report.model.reset();
    report.error = Diagnostic{DocumentNodeLocation{0, 0, 0, source}, "unknown failure"};
  }
  return report;
}

ParseReport ParseFileWithReport(const std::string &file)
{
  const std::string name              = ResolveConfigurationFileName(file);
  const ConfigurationFileContent read = ReadConfigurationFile(name);
  if (!read.content)
  {
    ParseReport report;
    report.source     = name;
    report.unreadable = true;
    report.error =
        Diagnostic{DocumentNodeLocation{0, 0, 0, name}, "cannot read file: " + read.problem};
    return report;
  }
  return ParseStringWithReport(name, *read.content);
}
}  // namespace nerivant::inline v1::sdk::configuration
