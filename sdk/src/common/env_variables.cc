/*
 * Reads environment variables as text or as unsigned integers. The integer reader builds on the
 * text reader, trims blanks and falls back to the caller's default, with a warning when the text
 * is not a whole non-negative number.
 */
#include "nerivant/sdk/common/env_variables.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::common
{
bool GetStringEnvironmentVariable(const char *name, std::string &value)
{
  const char *raw = std::getenv(name);
  // An unset variable and an empty one are treated the same, and `value` is left untouched in both
  // cases.
  if (raw == nullptr || *raw == '\0')
  {
    return false;
  }
  value = raw;
  return true;
}

std::uint64_t GetUnsignedEnvironmentVariable(const char *name, std::uint64_t default_value)
{
  std::string raw;
  if (!GetStringEnvironmentVariable(name, raw))
  {
    return default_value;
  }
  std::string_view text = raw;
  // Only spaces and tabs are trimmed from both ends, so "  42\t" is parsed as "42".
  const auto first      = text.find_first_not_of(" \t");
  const auto last       = text.find_last_not_of(" \t");
  if (first != std::string_view::npos)
  {
    text = text.substr(first, last - first + 1);
  }
  std::uint64_t value = 0;
  // from_chars accepts no sign, so "-1" and "+1" are refused like any other text.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text made only of blanks has no first character, so it is refused here. So is trailing text
  // that from_chars stops before, such as "12ms", and a value above the uint64_t range.
  if (first == std::string_view::npos || error != std::errc{} || end != text.data() + text.size())
  {
    NRVT_LOG_WARN("Environment variable " << name << "=\"" << raw
                                          << "\" is not a non-negative integer, using "
                                          << default_value);
    return default_value;
  }
  return value;
}
}  // namespace nerivant::inline v1::sdk::common
