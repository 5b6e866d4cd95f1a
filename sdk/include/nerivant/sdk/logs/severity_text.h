#pragma once

// The short text of a log severity, as log records carry it beside the
// number.

#include "nerivant/logs/severity.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::sdk::logs
{
// "TRACE", "TRACE2", ..., "DEBUG", ..., "INFO", ..., "WARN", ..., "ERROR",
// ..., "FATAL", ..., "FATAL4"; the empty text for kInvalid (no severity) and
// for any value outside the enumeration.
nostd::string_view SeverityText(nerivant::logs::Severity severity) noexcept;
}  // namespace nerivant::inline v1::sdk::logs
