#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Severity of a log record, also the level of the SDK's own diagnostics.
// Written in a configuration exactly as the enumerator's name; the values
// are those of the log data model (trace = 0 up to fatal4 = 23).
enum class SeverityNumber : std::uint8_t
{
  trace  = 0,
  trace2 = 1,
  trace3 = 2,
  trace4 = 3,
  debug  = 4,
  debug2 = 5,
  debug3 = 6,
  debug4 = 7,
  info   = 8,
  info2  = 9,
  info3  = 10,
  info4  = 11,
  warn   = 12,
  warn2  = 13,
  warn3  = 14,
  warn4  = 15,
  error  = 16,
  error2 = 17,
  error3 = 18,
  error4 = 19,
  fatal  = 20,
  fatal2 = 21,
  fatal3 = 22,
  fatal4 = 23,
};
}  // namespace nerivant::inline v1::sdk::configuration
