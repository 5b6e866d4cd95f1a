#include "nerivant/sdk/configuration/match_name_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using nerivant::sdk::configuration::MatchNamePattern;
using namespace std::string_view_literals;

namespace
{
struct Case
{
  std::string_view pattern;
  std::string_view name;
  bool matches;
};

// Reference with the same semantics, written as a recursion over the two
// strings: a pattern character is first tried as "?" or as itself (a "*"
// meeting a "*" is spent on it), and only otherwise a "*" tries every length.
bool Reference(std::string_view pattern, std::string_view name)
{
  if (name.empty())
  {
    return pattern.find_first_not_of('*') == std::string_view::npos;
  }
  if (pattern.empty())
  {
    return false;
  }
  if (pattern[0] == '?' || pattern[0] == name[0])
  {
    return Reference(pattern.substr(1), name.substr(1));
  }
  if (pattern[0] == '*')
  {
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
    {
      if (Reference(pattern.substr(1), name.substr(skip)))
      {
        return true;
      }
    }
  }
  return false;
}

// Every string of length 0 to max_length over the alphabet.
std::vector<std::string> AllStrings(std::string_view alphabet, std::size_t max_length)
{
  std::vector<std::string> result{""};
  for (std::size_t begin = 0; result.back().size() < max_length;)
  {
    const std::size_t end = result.size();
    for (std::size_t i = begin; i < end; ++i)
    {
      for (char c : alphabet)
      {
        result.push_back(result[i] + c);
      }
    }
    begin = end;
  }
  return result;
}
}  // namespace

static_assert(MatchNamePattern("a*c", "abbc") && !MatchNamePattern("a*c", "abd"),
              "usable in constant expressions");

TEST(MatchNamePatternTest, Cases)
{
  const Case cases[] = {
      {"a*c", "abc", true},
      {"a*c", "ac", true},
      {"a*c", "abbbc", true},
      {"a*c", "abd", false},
      {"a*c", "abcd", false},  // the whole name must match
      {"?", "x", true},
      {"?", "?", true},
      {"?", "", false},
      {"?", "xy", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"app.*", "app.", true},
      {"app.*", "app.x.y", true},
      {"app.*", "ap", false},
      {"app.*", "appx", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"**", "", true},
      {"?*", "", false},
      {"*", "anything.at.all", true},
      {"*", "*", true},
      {"*", "a*", true},
      // A pattern "*" meeting a "*" in the name is spent on it.
      {"*", "*x", false},
      {"a*", "a*b", false},
      {"a*b", "a*b", true},
      {"**", "*x", true},
      // Backtracking to the last star.
      {"*ab", "aab", true},
      {"*a*b", "xaybzb", true},
      {"*a?c", "abxabc", true},
      {"a*b*c", "abxbyc", true},
      {"a*b*c", "abxbyd", false},
      // Case-sensitive, byte by byte; no escape.
      {"A*", "abc", false},
      {"a*", "Abc", false},
      {"\\*", "\\x", true},
      {"\xc3?", "\xc3\xa9", true},
      // Explicit lengths: neither side relies on a terminating NUL.
      {"a?c", "a\0c"sv, true},
      {"a\0*"sv, "a\0bc"sv, true},
      {"a\0*"sv, "a", false},
      {std::string_view("abX", 2), "ab", true},
      {"ab", std::string_view("abX", 2), true},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(MatchNamePattern(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

TEST(MatchNamePatternTest, AgreesWithReferenceOnAllShortStrings)
{
  const std::vector<std::string> strings = AllStrings("ab*?", 5);
  for (const std::string &pattern : strings)
  {
    for (const std::string &name : strings)
    {
      ASSERT_EQ(MatchNamePattern(pattern, name), Reference(pattern, name))
          << "pattern \"" << pattern << "\" name \"" << name << "\"";
    }
  }
}

// Exponential backtracking would not finish here; backtracking to the last
// star only does about |pattern| * |name| steps.
TEST(MatchNamePatternTest, ManyStarsOnLongNameStayPolynomial)
{
  std::string pattern;
  for (int i = 0; i < 30; ++i)
  {
    pattern += "*a";
  }
  const std::string name(20000, 'a');
  EXPECT_FALSE(MatchNamePattern(pattern + "b", name));
  EXPECT_TRUE(MatchNamePattern(pattern + "*", name));
}
