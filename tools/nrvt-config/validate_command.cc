#include "validate_command.h"

#include <algorithm>

#include "configuration_report.h"
#include "diagnostic_writer.h"

namespace nerivant::tools
{
namespace
{
using nerivant::sdk::configuration::ParseFileWithReport;
using nerivant::sdk::configuration::ParseReport;

int ValidateOne(const std::string &file, bool strict, std::ostream &out, std::ostream &err)
{
  const ParseReport report = ParseFileWithReport(file);
  if (const int failed = WriteReportError(err, report); failed != 0)
  {
    return failed;
  }
  for (const auto &unknown : report.unknown_keys)
  {
    std::string message = "unknown key '" + unknown.key + "'";
    if (!unknown.suggestion.empty())
    {
      message += " (did you mean '" + unknown.suggestion + "'?)";
    }
    WriteDiagnostic(err, unknown.location, strict ? "error" : "warning", message);
  }
  if (strict && !report.unknown_keys.empty())
  {
    return 1;
  }
  out << report.source << ": ok\n";
  return 0;
}
}  // namespace

int RunValidate(const std::vector<std::string> &files,
                bool strict,
                std::ostream &out,
                std::ostream &err)
{
  if (files.empty())
  {
    return ValidateOne("", strict, out, err);
  }
  int worst = 0;
  for (const std::string &file : files)
  {
    worst = std::max(worst, ValidateOne(file, strict, out, err));
  }
  return worst;
}
}  // namespace nerivant::tools
