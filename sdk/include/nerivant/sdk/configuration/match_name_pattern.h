#pragma once

#include <cstddef>

#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::sdk::configuration
{
// True when the whole `name` matches the whole `pattern`, byte by byte and
// case-sensitively. In the pattern "?" matches one character and "*" any run
// of characters, including none; there is no escape character.
//
// A pattern character is tried as "?" or as itself before it is tried as a
// star, so a "*" that meets a "*" in the name is spent on it: "*" does not
// match "*x" and "a*" does not match "a*b". Every library carries its own copy
// of this routine, and resource filters and scope configurators must agree on
// what a pattern selects, so that order is kept on purpose.
//
// Backtracks only to the most recent star: time at worst proportional to
// |pattern| * |name|, no allocation, no state.
constexpr bool MatchNamePattern(nostd::string_view pattern, nostd::string_view name) noexcept
{
  constexpr std::size_t kNoStar = nostd::string_view::npos;
  std::size_t i                 = 0;  // position in the pattern
  std::size_t k                 = 0;  // position in the name
  std::size_t star              = kNoStar;
  std::size_t star_name         = 0;  // name position the remembered star was taken at
  while (k < name.size())
  {
    if (i < pattern.size() && (pattern[i] == '?' || pattern[i] == name[k]))
    {
      ++i;
      ++k;
    }
    else if (i < pattern.size() && pattern[i] == '*')
    {
      star      = i;
      star_name = k;
      ++i;
    }
    else if (star == kNoStar)
    {
      return false;
    }
    else
    {
      // Let the star swallow one more character and retry what follows it.
      k = ++star_name;
      i = star + 1;
    }
  }
  while (i < pattern.size() && pattern[i] == '*')
  {
    ++i;
  }
  return i == pattern.size();
}
}  // namespace nerivant::inline v1::sdk::configuration
