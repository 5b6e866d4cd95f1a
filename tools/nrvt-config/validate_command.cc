/*
 * Parses each configuration file with a report, writes its diagnostics and, unless parse-only,
 * builds it dry with the shipped registry so that a missing builder also shows as a placed error.
 * ValidateOne stops at the first stage that fails and writes "FILE: ok" only when every stage
 * passes. RunValidate runs it over the list and keeps the worst exit code.
 */
#include "validate_command.h"

#include <algorithm>

#include "build_check.h"
#include "diagnostic_writer.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configure.h"
#include "nerivant/sdk/configuration/parse_report.h"

namespace nerivant::tools
{
namespace
{
using nerivant::sdk::configuration::DiagnosticSeverity;
using nerivant::sdk::configuration::ParseFileWithReport;
using nerivant::sdk::configuration::ParseReport;

// Builds the parsed file dry and destroys what was built: nothing is
// installed, bound, opened or sent. Returns whether the build succeeded.
bool BuildsDry(const ParseReport &report, std::ostream &err)
{
  namespace internal_log             = nerivant::sdk::common::internal_log;
  // The level is read before building so that it can be restored once the build has changed it.
  const internal_log::LogLevel level = internal_log::GlobalLogHandler::GetLogLevel();
  BuildOutcome built = BuildReport(report, nerivant::sdk::configuration::CreateShippedRegistry(
                                               nerivant::sdk::configuration::BuildMode::kDry));
  // The built SDK is released here, so nothing built outlives the check.
  built.sdk.reset();
  // Building sets the file's SDK log level; the tool keeps its own.
  internal_log::GlobalLogHandler::SetLogLevel(level);
  if (built.failure)
  {
    WriteDiagnostic(err, *built.failure);
    return false;
  }
  return true;
}

int ValidateOne(const std::string &file,
                bool strict,
                bool parse_only,
                std::ostream &out,
                std::ostream &err)
{
  const ParseReport report = ParseFileWithReport(file);
  // A nonzero code from WriteReportError is returned as is, before any diagnostic is listed or
  // anything is built.
  if (const int failed = WriteReportError(err, report); failed != 0)
  {
    return failed;
  }
  bool warned = false;
  for (const auto &diagnostic : report.diagnostics)
  {
    // Every diagnostic is written before strict mode decides, so all warnings show, not only the
    // first.
    WriteDiagnostic(err, diagnostic, strict);
    warned = warned || diagnostic.severity == DiagnosticSeverity::kWarning;
  }
  if (strict && warned)
  {
    return 1;
  }
  if (!parse_only && !BuildsDry(report, err))
  {
    return 1;
  }
  out << report.source << ": ok\n";
  return 0;
}
}  // namespace

int RunValidate(const std::vector<std::string> &files,
                bool strict,
                bool parse_only,
                std::ostream &out,
                std::ostream &err)
{
  if (files.empty())
  {
    // An empty string stands for the file ParseFile would read by default.
    return ValidateOne("", strict, parse_only, out, err);
  }
  int worst = 0;
  for (const std::string &file : files)
  {
    // With results 0, 1 and 2 the run returns 2, so an unreadable file outranks an invalid one.
    worst = std::max(worst, ValidateOne(file, strict, parse_only, out, err));
  }
  return worst;
}
}  // namespace nerivant::tools
