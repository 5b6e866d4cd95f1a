/*
 * Maps a severity to its display text, using the enum's numeric value as an index into a fixed
 * table.
 */
#include "nerivant/sdk/logs/severity_text.h"

#include <cstddef>

namespace nerivant::inline v1::sdk::logs
{
nostd::string_view SeverityText(nerivant::logs::Severity severity) noexcept
{
  static constexpr const char *kTexts[] = {
      "",       "TRACE",  "TRACE2", "TRACE3", "TRACE4", "DEBUG",  "DEBUG2", "DEBUG3", "DEBUG4",
      "INFO",   "INFO2",  "INFO3",  "INFO4",  "WARN",   "WARN2",  "WARN3",  "WARN4",  "ERROR",
      "ERROR2", "ERROR3", "ERROR4", "FATAL",  "FATAL2", "FATAL3", "FATAL4"};
  const auto index = static_cast<std::size_t>(severity);
  // Values past the table's 25 entries get empty text, so an out-of-range severity never reads
  // outside the array.
  return index < sizeof kTexts / sizeof kTexts[0] ? kTexts[index] : "";
}
}  // namespace nerivant::inline v1::sdk::logs
