#include "print_command.h"

#include <exception>

#include "configuration_printer.h"
#include "configuration_report.h"
#include "diagnostic_writer.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "yaml_writer.h"

namespace nerivant::tools
{
namespace
{
using nerivant::sdk::configuration::DocumentNodeLocation;
using nerivant::sdk::configuration::InvalidSchemaException;
using nerivant::sdk::configuration::ParseFileWithReport;
using nerivant::sdk::configuration::ParseReport;
}  // namespace

int RunPrint(const std::string &file,
             const std::string &format,
             std::ostream &out,
             std::ostream &err)
{
  if (format != "yaml" && format != "json")
  {
    err << "nrvt-config: unknown format '" << format << "' (yaml or json)\n";
    return 2;
  }
  const ParseReport report = ParseFileWithReport(file);
  if (const int failed = WriteReportError(err, report); failed != 0)
  {
    return failed;
  }
  // The whole text is built first, so that a failure prints nothing half-done.
  // Values substituted from the environment need not be UTF-8, which
  // neither format can carry.
  std::string text;
  try
  {
    const nlohmann::ordered_json json = ConfigurationToJson(*report.model);
    text                              = format == "json" ? json.dump(2) + '\n' : JsonToYaml(json);
  }
  catch (const InvalidSchemaException &e)  // a retained value that cannot be substituted
  {
    WriteDiagnostic(err, e.location, "error", e.what());
    return 1;
  }
  catch (const nlohmann::ordered_json::exception &)  // only text that is not UTF-8
  {
    WriteDiagnostic(err, DocumentNodeLocation{0, 0, 0, report.source}, "error",
                    "cannot write JSON: text is not valid UTF-8");
    return 1;
  }
  catch (const std::exception &e)  // the same for YAML, or no memory
  {
    WriteDiagnostic(err, DocumentNodeLocation{0, 0, 0, report.source}, "error", e.what());
    return 1;
  }
  out << text;
  return 0;
}
}  // namespace nerivant::tools
