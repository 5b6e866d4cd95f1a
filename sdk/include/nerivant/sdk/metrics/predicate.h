// Predicates on names, units and scope fields, as view selectors use them.
#pragma once

#include <string>

#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::sdk::metrics
{
// A test on one string (an instrument name, a unit, a meter's name, version
// or schema URL). Immutable; safe to call from any thread.
class Predicate
{
public:
  virtual ~Predicate()                                        = default;
  virtual bool Match(nostd::string_view value) const noexcept = 0;
};

// Matches every value, the empty one included.
class MatchEverythingPattern final : public Predicate
{
public:
  bool Match(nostd::string_view) const noexcept override { return true; }
};

// Matches the value equal byte for byte to the one given.
class ExactPredicate final : public Predicate
{
public:
  explicit ExactPredicate(nostd::string_view value) : value_(value) {}
  bool Match(nostd::string_view value) const noexcept override { return value == value_; }
  const std::string &Value() const noexcept { return value_; }

private:
  std::string value_;
};

// Matches values against a pattern in which "?" stands for one character
// and "*" for any run of characters, case-sensitively: the same rules as the
// name patterns of the configuration's scope configurators, so that one
// pattern selects the same names everywhere.
class WildcardPredicate final : public Predicate
{
public:
  explicit WildcardPredicate(nostd::string_view pattern) : pattern_(pattern) {}
  bool Match(nostd::string_view value) const noexcept override;
  const std::string &Pattern() const noexcept { return pattern_; }

private:
  std::string pattern_;
};
}  // namespace nerivant::inline v1::sdk::metrics
