#pragma once

#include <cstdint>
#include <string>

namespace nerivant::inline v1::sdk::common
{
// Reads the environment variable `name` into `value`. Returns false, leaving
// `value` untouched, when the variable is not set or is set to the empty
// string: an empty variable counts as unset, like the shell's ":-".
bool GetStringEnvironmentVariable(const char *name, std::string &value);

// Reads the environment variable `name` as a decimal count (digits only,
// surrounding blanks allowed, at most 2^64 - 1). Unset or empty gives
// `default_value`; any other text gives `default_value` and one Warning line
// naming the variable and the text, so a typo never silently changes a
// setting the way a partial parse would.
std::uint64_t GetUnsignedEnvironmentVariable(const char *name, std::uint64_t default_value);
}  // namespace nerivant::inline v1::sdk::common
