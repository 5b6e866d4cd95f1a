#include "validate_command.h"

#include <algorithm>

#include "diagnostic_writer.h"
#include "nerivant/sdk/configuration/parse_report.h"

namespace nerivant::tools
{
namespace
{
using nerivant::sdk::configuration::DiagnosticSeverity;
using nerivant::sdk::configuration::ParseFileWithReport;
using nerivant::sdk::configuration::ParseReport;

int ValidateOne(const std::string &file, bool strict, std::ostream &out, std::ostream &err)
{
  const ParseReport report = ParseFileWithReport(file);
  if (const int failed = WriteReportError(err, report); failed != 0)
  {
    return failed;
  }
  bool warned = false;
  for (const auto &diagnostic : report.diagnostics)
  {
    WriteDiagnostic(err, diagnostic, strict);
    warned = warned || diagnostic.severity == DiagnosticSeverity::kWarning;
  }
  if (strict && warned)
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
