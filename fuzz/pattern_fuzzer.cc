// Arbitrary pattern/name pairs through MatchNamePattern, checked against a
// plain recursive matcher written here from the rules alone.
//
// The input is split at its first NUL byte: the pattern before it, the name
// after it (an input without NUL is a pattern with the empty name). Both are
// cut to kMaxLength bytes so that the reference stays fast.
//
// The rules, as the reference reads them: at each step the pattern character
// is first tried as "?" or as itself against the name character; only when
// that fails does a "*" become a wildcard, and a wildcard then swallows any
// run of name characters, stars included. So a "*" that meets a "*" in the
// name is spent on it: "*" does not match "*x", "a*" does not match "a*b".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "nerivant/sdk/configuration/match_name_pattern.h"

namespace
{
constexpr std::size_t kMaxLength = 512;

class Reference
{
public:
  Reference(std::string_view pattern, std::string_view name)
      : pattern_(pattern),
        name_(name),
        width_(name.size() + 1),
        at_(width_ * (pattern.size() + 1), kUnknown),
        wildcard_(width_ * (pattern.size() + 1), kUnknown)
  {
  }

  bool Matches() { return At(0, 0); }

private:
  static constexpr uint8_t kUnknown = 2;

  // The pattern from `i` matches the name from `k`.
  bool At(std::size_t i, std::size_t k)
  {
    uint8_t &memo = at_[i * width_ + k];
    if (memo == kUnknown)
    {
      memo = Compute(i, k) ? 1 : 0;
    }
    return memo == 1;
  }

  bool Compute(std::size_t i, std::size_t k)
  {
    if (k == name_.size())
    {
      // Only stars may be left, each matching nothing.
      return pattern_.find_first_not_of('*', i) == std::string_view::npos;
    }
    if (i == pattern_.size())
    {
      return false;
    }
    if (pattern_[i] == '?' || pattern_[i] == name_[k])
    {
      return At(i + 1, k + 1);
    }
    if (pattern_[i] == '*')
    {
      return Wildcard(i, k);
    }
    return false;
  }

  // The "*" at `i`, taken as a wildcard from name position `k`: it swallows
  // name[k, j) for some j >= k and the pattern after it matches from j.
  bool Wildcard(std::size_t i, std::size_t k)
  {
    uint8_t &memo = wildcard_[i * width_ + k];
    if (memo == kUnknown)
    {
      memo = (At(i + 1, k) || (k < name_.size() && Wildcard(i, k + 1))) ? 1 : 0;
    }
    return memo == 1;
  }

  std::string_view pattern_;
  std::string_view name_;
  std::size_t width_;
  std::vector<uint8_t> at_;
  std::vector<uint8_t> wildcard_;
};

std::string Printable(std::string_view text)
{
  std::string out;
  for (const char c : text)
  {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\')
    {
      out += c;
    }
    else
    {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::size_t split  = input.find('\0');
  std::string_view pattern = input.substr(0, split);
  std::string_view name =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  pattern = pattern.substr(0, kMaxLength);
  name    = name.substr(0, kMaxLength);

  const bool actual   = nerivant::sdk::configuration::MatchNamePattern(pattern, name);
  const bool expected = Reference(pattern, name).Matches();
  if (actual != expected)
  {
    std::fprintf(stderr,
                 "pattern_fuzzer: MatchNamePattern(\"%s\", \"%s\") is %s, the reference says %s\n",
                 Printable(pattern).c_str(), Printable(name).c_str(), actual ? "true" : "false",
                 expected ? "true" : "false");
    std::abort();
  }
  return 0;
}
