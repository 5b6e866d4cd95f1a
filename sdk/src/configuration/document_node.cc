/*
 * Interprets the text of a configuration document node. It decides whether a node is a scalar, a
 * map or a sequence, and expands ${NAME} and ${NAME:-default} references from the environment. It
 * also converts scalars to booleans, integers and doubles. Each malformed value raises
 * InvalidSchemaException carrying the node's Location(), so errors point into the file. Names and
 * numbers are read the same way under any locale the application sets.
 */
#include "nerivant/sdk/configuration/document_node.h"

#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "nerivant/sdk/common/env_variables.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Names follow the C locale's isalpha/isalnum whatever locale the
// application set, so a file means the same thing everywhere.
bool IsNameStart(char c) noexcept
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c) noexcept
{
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

// Numbers are read in the C locale: "0.5" must not depend on LC_NUMERIC.
locale_t CLocale() noexcept
{
  // Made once on first use and shared by every later DoubleFromString call.
  static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return kLocale;
}
}  // namespace

DocumentNodeKind DocumentNode::Kind() const
{
  if (num_children() == 0)
  {
    return DocumentNodeKind::kScalar;
  }
  try
  {
    // Key() throws for an item without a key, so the first child alone decides the kind of the
    // whole node.
    GetChild(0)->Key();
    return DocumentNodeKind::kMap;
  }
  catch (const InvalidSchemaException &)  // sequence items have no key
  {
    return DocumentNodeKind::kSequence;
  }
}

std::string DocumentNode::DoSubstitution(const std::string &text) const
{
  std::size_t begin = text.find("${");
  if (begin == std::string::npos)
  {
    return text;
  }

  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;
  while (begin != std::string::npos)
  {
    result.append(text, copied, begin - copied);
    // The first '}' closes the expression, so a default value cannot contain '}'. Example:
    // "a${X}b${Y" gives "a", then X's value, then "b", then "${Y" copied unchanged.
    const std::size_t end = text.find('}', begin);
    if (end == std::string::npos)
    {
      // An unterminated expression is plain text.
      copied = begin;
      break;
    }
    result.append(DoOneSubstitution(text.substr(begin, end - begin + 1)));
    copied = end + 1;
    begin  = text.find("${", copied);
  }
  result.append(text, copied, std::string::npos);
  return result;
}

std::string DocumentNode::DoOneSubstitution(const std::string &expression) const
{
  const std::size_t length = expression.size();
  const auto illegal       = [&]()
  { return InvalidSchemaException(Location(), "Illegal substitution expression: " + expression); };

  if (length < 4 || expression[0] != '$' || expression[1] != '{' || expression[length - 1] != '}')
  {
    throw illegal();
  }
  const std::size_t close = length - 1;

  std::size_t name_begin = 2;
  // The env: prefix is skipped only when '-' does not follow it. "${env:FOO}" reads FOO, while
  // "${env:-x}" reads a variable named env with default x.
  if (expression.compare(2, 4, "env:") == 0 && expression.compare(2, 5, "env:-") != 0)
  {
    name_begin = 6;
  }
  if (name_begin >= close || !IsNameStart(expression[name_begin]))
  {
    throw illegal();
  }
  std::size_t name_end = name_begin + 1;
  while (name_end < close && IsNameChar(expression[name_end]))
  {
    ++name_end;
  }

  std::string default_value;
  if (name_end != close)
  {
    // After the name only ":-" may follow. "${A:-}" gives an empty default, and "${A-b}" is
    // refused.
    if (name_end + 2 > close || expression[name_end] != ':' || expression[name_end + 1] != '-')
    {
      throw illegal();
    }
    default_value = expression.substr(name_end + 2, close - name_end - 2);
  }

  const std::string name = expression.substr(name_begin, name_end - name_begin);
  std::string value;
  if (sdk::common::GetStringEnvironmentVariable(name.c_str(), value))
  {
    return value;
  }
  // An unset variable gives the default, which is empty when none was written.
  return default_value;
}

bool DocumentNode::BooleanFromString(const std::string &value) const
{
  if (value == "true")
  {
    return true;
  }
  if (value == "false")
  {
    return false;
  }
  throw InvalidSchemaException(Location(), "Illegal boolean value: " + value);
}

std::size_t DocumentNode::IntegerFromString(const std::string &value) const
{
  // Unsigned values are sizes, counts and durations: a negative or
  // out-of-range text is refused rather than wrapped into a huge number.
  const char *begin      = value.c_str();
  char *end              = nullptr;
  errno                  = 0;
  // Parsed as signed so that a leading '-' is seen. "-1" parses to -1 and is refused, and "12a"
  // stops early and is refused.
  const long long parsed = std::strtoll(begin, &end, 10);
  if (errno == ERANGE || parsed < 0 || end != begin + value.size())
  {
    throw InvalidSchemaException(Location(), "Illegal integer value: " + value);
  }
  return static_cast<std::size_t>(parsed);
}

int64_t DocumentNode::SignedIntegerFromString(const std::string &value) const
{
  try
  {
    std::size_t used       = 0;
    // stoll throws invalid_argument when there are no digits and out_of_range beyond long long. A
    // partial parse such as "7s" leaves used short of the size and falls through to the throw.
    const long long parsed = std::stoll(value, &used, 10);
    if (used == value.size())
    {
      return parsed;
    }
  }
  catch (const std::logic_error &)  // invalid_argument or out_of_range
  {
  }
  throw InvalidSchemaException(Location(), "Illegal integer value: " + value);
}

double DocumentNode::DoubleFromString(const std::string &value) const
{
  const char *begin   = value.c_str();
  char *end           = nullptr;
  // With the C locale '.' is always the decimal point, so "0.5" is 0.5 even under a comma locale;
  // any trailing text is refused.
  const double parsed = strtod_l(begin, &end, CLocale());
  if (end != begin + value.size())
  {
    throw InvalidSchemaException(Location(), "Illegal double value: " + value);
  }
  return parsed;
}
}  // namespace nerivant::inline v1::sdk::configuration
