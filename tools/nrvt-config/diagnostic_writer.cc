#include "diagnostic_writer.h"

namespace nerivant::tools
{
void WriteDiagnostic(std::ostream &stream,
                     const nerivant::sdk::configuration::DocumentNodeLocation &location,
                     const std::string &severity,
                     const std::string &message)
{
  stream << location.filename;
  if (location.line > 0)
  {
    stream << ':' << location.line << ':' << location.col;
  }
  stream << ": " << severity << ": " << message << '\n';
}

int WriteReportError(std::ostream &stream, const nerivant::sdk::configuration::ParseReport &report)
{
  if (report.unreadable)
  {
    stream << "nrvt-config: cannot read " << report.source << '\n';
    return 2;
  }
  if (report.error)
  {
    WriteDiagnostic(stream, report.error->location, "error", report.error->message);
    return 1;
  }
  return 0;
}
}  // namespace nerivant::tools
