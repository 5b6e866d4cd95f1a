#pragma once

#include <ostream>
#include <string>

#include "configuration_report.h"

namespace nerivant::tools
{
// "FILE:LINE:COL: SEVERITY: MESSAGE", the form editors and CI logs turn into
// links; "FILE: SEVERITY: MESSAGE" when the problem has no place.
void WriteDiagnostic(std::ostream &stream,
                     const nerivant::sdk::configuration::DocumentNodeLocation &location,
                     const std::string &severity,
                     const std::string &message);

// The report's error, or "cannot read" for an unreadable file. Returns the
// exit code the problem deserves: 2 unreadable, 1 invalid, 0 none.
int WriteReportError(std::ostream &stream, const nerivant::sdk::configuration::ParseReport &report);
}  // namespace nerivant::tools
