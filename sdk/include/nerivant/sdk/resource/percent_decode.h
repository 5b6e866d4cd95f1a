#pragma once

#include <string>

namespace nerivant::inline v1::sdk::resource::detail
{
// Replaces every "%XY" (X, Y hexadecimal digits, either case) with the byte
// it names. A "%" not followed by two hexadecimal digits is kept as written.
std::string PercentDecode(const std::string &encoded);
}  // namespace nerivant::inline v1::sdk::resource::detail
