#pragma once

// Hexadecimal digits, for the code that reads ids and percent escapes.

namespace nerivant::inline v1::common::detail
{
// The value of one hexadecimal digit of either case, or -1.
constexpr int HexDigitValue(char c) noexcept
{
  if (c >= '0' && c <= '9')
  {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f')
  {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F')
  {
    return c - 'A' + 10;
  }
  return -1;
}
}  // namespace nerivant::inline v1::common::detail
