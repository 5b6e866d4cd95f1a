#pragma once

#include <string>

namespace nerivant::inline v1::sdk::common
{
// Reads the environment variable `name` into `value`. Returns false, leaving
// `value` untouched, when the variable is not set or is set to the empty
// string: an empty variable counts as unset, like the shell's ":-".
bool GetStringEnvironmentVariable(const char *name, std::string &value);
}  // namespace nerivant::inline v1::sdk::common
