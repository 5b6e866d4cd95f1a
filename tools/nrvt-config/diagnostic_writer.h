#pragma once

#include <ostream>

#include "nerivant/sdk/configuration/parse_report.h"

namespace nerivant::tools
{
// "FILE:LINE:COL: SEVERITY: MESSAGE", the form editors and CI logs turn into
// links; "FILE: SEVERITY: MESSAGE" when the diagnostic has no place.
// `warnings_as_errors` writes warnings as errors.
void WriteDiagnostic(std::ostream &stream,
                     const nerivant::sdk::configuration::Diagnostic &diagnostic,
                     bool warnings_as_errors = false);

// What refused the report's file, if anything. Returns the exit code it
// deserves: 2 unreadable, 1 invalid, 0 parsed.
int WriteReportError(std::ostream &stream, const nerivant::sdk::configuration::ParseReport &report);
}  // namespace nerivant::tools
