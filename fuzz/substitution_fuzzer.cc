// Arbitrary text through environment substitution and the four scalar
// conversions of DocumentNode.
//
// Only InvalidSchemaException, carrying the node's location, may come out;
// anything else escapes and is reported as a crash. Beyond that:
//
// - a text without "${" substitutes to itself;
// - a text built from the input out of plain pieces and expressions that
//   name the variables set below substitutes to exactly the expected text.
//   Several of those variables hold expressions themselves ("${...}", an
//   illegal one, one naming itself): their values must come out as written,
//   never scanned again;
// - the conversions agree with each other where their languages overlap.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "inert_document_node.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace
{
using nerivant::sdk::configuration::DocumentNode;
using nerivant::sdk::configuration::DocumentNodeConstIterator;
using nerivant::sdk::configuration::DocumentNodeLocation;
using nerivant::sdk::configuration::InvalidSchemaException;
using nerivant::sdk::configuration::PropertiesNodeConstIterator;

const char kNodeFile[] = "substitution.yaml";

// A node without content: only the helpers of the base class are used, and
// they need nothing but Location().
class BareNode final : public nerivant::sdk::configuration::testing::InertDocumentNode
{
public:
  DocumentNodeLocation Location() const override
  {
    DocumentNodeLocation location;
    location.offset   = 5;
    location.line     = 2;
    location.col      = 3;
    location.filename = kNodeFile;
    return location;
  }
};

// The fixed environment. A null value means the variable is unset; an empty
// one counts as unset too.
struct Variable
{
  const char *name;
  const char *value;
};

const Variable kVariables[] = {
    {"NRVT_FUZZ_PLAIN", "plain"},
    {"NRVT_FUZZ_EXPR", "${NRVT_FUZZ_PLAIN}"},
    {"NRVT_FUZZ_ENV", "${env:NRVT_FUZZ_PLAIN}"},
    {"NRVT_FUZZ_DEFAULT", "${NRVT_FUZZ_UNSET:-fallback}"},
    {"NRVT_FUZZ_NESTED", "${NRVT_FUZZ_EXPR:-${NRVT_FUZZ_PLAIN}}"},
    {"NRVT_FUZZ_ILLEGAL", "${1A}"},
    {"NRVT_FUZZ_SELF", "${NRVT_FUZZ_SELF}"},
    {"NRVT_FUZZ_OPEN", "${"},
    {"NRVT_FUZZ_CLOSE", "}"},
    {"NRVT_FUZZ_DOLLAR", "$${NRVT_FUZZ_PLAIN}"},
    {"NRVT_FUZZ_SPLIT", "x}${y"},
    {"NRVT_FUZZ_REPEATED",
     "${NRVT_FUZZ_SELF}${NRVT_FUZZ_SELF}${NRVT_FUZZ_SELF}${NRVT_FUZZ_SELF}"
     "${NRVT_FUZZ_SELF}${NRVT_FUZZ_SELF}${NRVT_FUZZ_SELF}${NRVT_FUZZ_SELF}"},
    {"_nrvt_fuzz_9", "${_nrvt_fuzz_9:-}"},
    {"env", "${env:env}"},
    {"NRVT_FUZZ_EMPTY", ""},
    {"NRVT_FUZZ_UNSET", nullptr},
};
constexpr std::size_t kVariableCount = sizeof(kVariables) / sizeof(kVariables[0]);

[[noreturn]] void Fail(const char *what, const std::string &text)
{
  std::fprintf(stderr, "substitution_fuzzer: %s\n  text: \"%s\"\n", what, text.c_str());
  std::abort();
}

// The result of `call`, or nothing when it throws the schema error every
// helper reports (at this node's location).
template <class Call>
auto Try(const BareNode &node, const std::string &text, Call call)
    -> std::optional<decltype(call())>
{
  try
  {
    return call();
  }
  catch (const InvalidSchemaException &e)
  {
    if (e.location.filename != kNodeFile || e.location.line != node.Location().line)
    {
      Fail("a schema error does not carry the node's location", text);
    }
    return std::nullopt;
  }
}

void CheckConversions(const BareNode &node, const std::string &text)
{
  const auto boolean        = Try(node, text, [&] { return node.BooleanFromString(text); });
  const auto integer        = Try(node, text, [&] { return node.IntegerFromString(text); });
  const auto signed_integer = Try(node, text, [&] { return node.SignedIntegerFromString(text); });
  const auto floating       = Try(node, text, [&] { return node.DoubleFromString(text); });

  if (boolean.has_value() != (text == "true" || text == "false") ||
      (boolean && *boolean != (text == "true")))
  {
    Fail("BooleanFromString accepts something other than exactly true or false", text);
  }
  if (integer && signed_integer && static_cast<int64_t>(*integer) != *signed_integer)
  {
    Fail("IntegerFromString and SignedIntegerFromString disagree", text);
  }
  // Every base-10 integer text is also a floating-point text.
  if ((integer || signed_integer) && !floating)
  {
    Fail("DoubleFromString refuses an integer text", text);
  }
}

// Builds, from the input, a text of plain pieces and expressions naming the
// fixed variables, together with what it must substitute to.
void BuildExpectation(const uint8_t *data,
                      std::size_t size,
                      std::string &text,
                      std::string &expected)
{
  // Every input byte may become an expression; past this many, a longer
  // text only slows the fuzzer down.
  constexpr std::size_t kMaxBytes = 2048;
  size                            = size < kMaxBytes ? size : kMaxBytes;
  std::size_t at                  = 0;
  const auto next                 = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size)
  {
    const uint8_t choice     = next();
    const Variable &variable = kVariables[(choice & 0x3F) % kVariableCount];
    const bool set           = variable.value != nullptr && variable.value[0] != '\0';
    switch (choice >> 6)
    {
      case 0:
        text += std::string("${") + variable.name + "}";
        expected += set ? variable.value : "";
        break;
      case 1:
        text += std::string("${env:") + variable.name + "}";
        expected += set ? variable.value : "";
        break;
      case 2:
      {
        // Any default without "}" (which would end the expression), "${"
        // included.
        std::string fallback;
        for (std::size_t length = next() % 8; length > 0 && at < size; --length)
        {
          const char c = static_cast<char>(next());
          if (c != '}')
          {
            fallback += c;
          }
        }
        text += std::string("${") + variable.name + ":-" + fallback + "}";
        expected += set ? variable.value : fallback;
        break;
      }
      default:
      {
        // Plain text: anything that does not start an expression, so lone
        // "$", "{" and "}" are copied as they are.
        for (std::size_t length = next() % 8; length > 0 && at < size; --length)
        {
          const char c = static_cast<char>(next());
          if (c == '{' && !text.empty() && text.back() == '$')
          {
            continue;
          }
          text += c;
          expected += c;
        }
        break;
      }
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  for (const Variable &variable : kVariables)
  {
    if (variable.value != nullptr)
    {
      ::setenv(variable.name, variable.value, 1);
    }
    else
    {
      ::unsetenv(variable.name);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
  const BareNode node;
  const std::string input(reinterpret_cast<const char *>(data), size);

  // Arbitrary text, whatever the environment holds.
  const auto substituted = Try(node, input, [&] { return node.DoSubstitution(input); });
  if (input.find("${") == std::string::npos && substituted != input)
  {
    Fail("a text without \"${\" does not substitute to itself", input);
  }
  (void)Try(node, input, [&] { return node.DoOneSubstitution(input); });
  CheckConversions(node, input);
  if (substituted)
  {
    CheckConversions(node, *substituted);
  }

  // A text that names only the fixed variables.
  std::string text;
  std::string expected;
  BuildExpectation(data, size, text, expected);
  const auto result = Try(node, text, [&] { return node.DoSubstitution(text); });
  if (!result)
  {
    Fail("a text of well-formed expressions is refused", text);
  }
  if (*result != expected)
  {
    std::fprintf(stderr, "  expected: \"%s\"\n  got:      \"%s\"\n", expected.c_str(),
                 result->c_str());
    Fail("substitution differs from the variables' values", text);
  }
  return 0;
}
