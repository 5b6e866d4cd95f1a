#include "print_command.h"

#include <exception>

#include "configuration_printer.h"
#include "diagnostic_writer.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "yaml_writer.h"

namespace nerivant::tools
{
namespace
{
using nerivant::sdk::configuration::Diagnostic;
using nerivant::sdk::configuration::DiagnosticSeverity;
using nerivant::sdk::configuration::DocumentNodeLocation;
using nerivant::sdk::configuration::InvalidSchemaException;
using nerivant::sdk::configuration::ParseFileWithReport;
using nerivant::sdk::configuration::ParseReport;

Diagnostic WithoutPlace(const std::string &source, DiagnosticSeverity severity, std::string message)
{
  return Diagnostic{DocumentNodeLocation{0, 0, 0, source}, severity, std::move(message)};
}

// Every string of `value` that holds "${": the text is printed as it was
// substituted, and a reader of the printed file substitutes it once more.
void FindExpressions(const nlohmann::ordered_json &value,
                     const std::string &path,
                     std::vector<std::string> &found)
{
  if (value.is_string())
  {
    if (value.get_ref<const std::string &>().find("${") != std::string::npos)
    {
      found.push_back(path);
    }
  }
  else if (value.is_object())
  {
    for (const auto &[key, member] : value.items())
    {
      FindExpressions(member, path.empty() ? key : path + "." + key, found);
    }
  }
  else if (value.is_array())
  {
    for (std::size_t i = 0; i < value.size(); ++i)
    {
      FindExpressions(value[i], path + "[" + std::to_string(i) + "]", found);
    }
  }
}
}  // namespace

int RunPrint(const std::string &file,
             const std::string &format,
             bool show_secrets,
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
  std::vector<std::string> expressions;
  try
  {
    const nlohmann::ordered_json json = ConfigurationToJson(*report.model, show_secrets);
    FindExpressions(json, "", expressions);
    text = format == "json" ? json.dump(2) + '\n' : JsonToYaml(json);
  }
  catch (const InvalidSchemaException &e)  // a retained value that cannot be substituted
  {
    WriteDiagnostic(err, Diagnostic{e.location, DiagnosticSeverity::kError, e.what()});
    return 1;
  }
  catch (const nlohmann::ordered_json::exception &)  // only text that is not UTF-8
  {
    WriteDiagnostic(err, WithoutPlace(report.source, DiagnosticSeverity::kError,
                                      "cannot write JSON: text is not valid UTF-8"));
    return 1;
  }
  catch (const std::exception &e)  // the same for YAML, or no memory
  {
    WriteDiagnostic(err, WithoutPlace(report.source, DiagnosticSeverity::kError, e.what()));
    return 1;
  }
  for (const std::string &path : expressions)
  {
    WriteDiagnostic(err, WithoutPlace(report.source, DiagnosticSeverity::kWarning,
                                      "the value of " + path +
                                          " contains \"${\" after substitution: reading the "
                                          "printed configuration substitutes it again"));
  }
  out << text;
  return 0;
}
}  // namespace nerivant::tools
