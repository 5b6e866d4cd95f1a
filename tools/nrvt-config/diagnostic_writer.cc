/*
 * Turns parse diagnostics into one text line each and maps a parse report to a process exit code.
 * WriteReportError prints each diagnostic of a failed report through WriteDiagnostic, without
 * promoting warnings.
 */
#include "diagnostic_writer.h"

namespace nerivant::tools
{
using nerivant::sdk::configuration::DiagnosticSeverity;

void WriteDiagnostic(std::ostream &stream,
                     const nerivant::sdk::configuration::Diagnostic &diagnostic,
                     bool warnings_as_errors)
{
  // Promotion changes only the printed severity; the diagnostic passed in is left as it is.
  const DiagnosticSeverity severity =
      warnings_as_errors && diagnostic.severity == DiagnosticSeverity::kWarning
          ? DiagnosticSeverity::kError
          : diagnostic.severity;
  stream << diagnostic.location.filename;
  // A line of 0 marks a diagnostic with no place, so line and column are left out.
  if (diagnostic.location.line > 0)
  {
    stream << ':' << diagnostic.location.line << ':' << diagnostic.location.col;
  }
  stream << ": " << DiagnosticSeverityName(severity) << ": " << diagnostic.message << '\n';
}

int WriteReportError(std::ostream &stream, const nerivant::sdk::configuration::ParseReport &report)
{
  if (report.model)
  {
    return 0;
  }
  for (const auto &diagnostic : report.diagnostics)
  {
    WriteDiagnostic(stream, diagnostic);
  }
  return report.unreadable ? 2 : 1;
}
}  // namespace nerivant::tools
