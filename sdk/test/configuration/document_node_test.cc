/*
 * Exercises the shared DocumentNode helpers through FakeNode, whose only override is a fixed
 * Location: ${...} substitution from the environment, refusal of malformed expressions, conversion
 * of text to booleans, unsigned and signed integers and doubles, and
 * DocumentNodeLocation::ToString. SetUp sets the environment variables that the substitution table
 * reads, before each test. ErrorOf wraps each call, checks that any InvalidSchemaException reports
 * FakeNode's location, and returns the message, so each case is one table row compared against one
 * expected string. The conversion test picks both the method and the expected error prefix from
 * the same Kind value.
 */
#include "nerivant/sdk/configuration/document_node.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "inert_document_node.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

using namespace nerivant::sdk::configuration;

namespace
{
// The shared helpers only need Location().
class FakeNode : public nerivant::sdk::configuration::testing::InertDocumentNode
{
public:
  // The fields 7, 2, 3 appear in ErrorOf's expected text as «:2[3](7)», so changing them means
  // changing that string too.
  DocumentNodeLocation Location() const override { return {7, 2, 3, "fake.yaml"}; }
};

class DocumentNodeTest : public ::testing::Test
{
protected:
  // Runs before each test. The overwrite flag 1 replaces values inherited from the process, and
  // NRVT_T_UNSET is removed so the unset cases hold on any machine. «env» lets ${env:-x} read a
  // variable of that name.
  void SetUp() override
  {
    ::setenv("NRVT_T_HOME", "/h", 1);
    ::setenv("NRVT_T_A", "v", 1);
    ::setenv("NRVT_T_REF", "${NRVT_T_A}", 1);
    ::setenv("NRVT_T_EMPTY", "", 1);
    ::setenv("env", "the-env-variable", 1);
    ::unsetenv("NRVT_T_UNSET");
  }

  // The message of the InvalidSchemaException `call` throws, checking that it
  // carries the node's location; "" when it does not throw.
  template <class Call>
  static std::string ErrorOf(Call call)
  {
    try
    {
      call();
    }
    catch (const InvalidSchemaException &e)
    {
      // Every refusal must name the node it came from: FakeNode's location formats to exactly this
      // text.
      EXPECT_EQ(e.location.ToString(), "<fake.yaml>:2[3](7)");
      return e.what();
    }
    // An empty result means the call did not throw, so no expected error in the tables may be
    // empty. Exceptions of other types are not caught and fail the test.
    return "";
  }

  FakeNode node;
};
}  // namespace

TEST_F(DocumentNodeTest, Substitution)
{
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"${NRVT_T_HOME}/x", "/h/x"},
      {"a${NRVT_T_UNSET}b", "ab"},
      {"${NRVT_T_UNSET:-fallback}", "fallback"},
      {"${NRVT_T_UNSET:-}", ""},
      {"${NRVT_T_EMPTY:-d}", "d"},  // empty counts as unset, as with the shell's ":-"
      {"${NRVT_T_HOME:-unused}", "/h"},
      {"${env:NRVT_T_HOME}", "/h"},
      {"${env:-x}", "the-env-variable"},
      {"${NRVT_T_UNSET:-${NRVT_T_A}}", "${NRVT_T_A}"},  // no nesting: default is "${NRVT_T_A"
      {"$${NRVT_T_A}", "$v"},                           // no escape
      {"${NRVT_T_REF}", "${NRVT_T_A}"},                 // values are never rescanned
      {"${NRVT_T_A", "${NRVT_T_A"},                     // unterminated: copied
      {"x ${NRVT_T_A} y ${NRVT_T_A", "x v y ${NRVT_T_A"},
      {"lone $ and } stay", "lone $ and } stay"},
      {"${NRVT_T_UNSET:-a:-b c}", "a:-b c"},
      {"${_u1:-ok}", "ok"},
      {"${NRVT_T_A}${NRVT_T_A}", "vv"},
  };
  for (const auto &[text, expected] : cases)
  {
    EXPECT_EQ(node.DoSubstitution(text), expected) << text;
  }
}

TEST_F(DocumentNodeTest, IllegalSubstitutionExpressions)
{
  // Each expression sits between other text, and the message must name the expression alone, not
  // the whole input.
  for (const std::string expression :
       {"${}", "${1A}", "${A B}", "${A-x}", "${A:x}", "${-}", "${env:}", "${A:}", "${ A}"})
  {
    EXPECT_EQ(ErrorOf([&] { node.DoSubstitution("pre " + expression + " post"); }),
              "Illegal substitution expression: " + expression);
  }
  // Called directly, text that does not open with ${ is refused too, and the message repeats it
  // whole.
  EXPECT_EQ(ErrorOf([&] { node.DoOneSubstitution("$A}"); }),
            "Illegal substitution expression: $A}");
}

TEST_F(DocumentNodeTest, Conversions)
{
  using Value = std::variant<bool, std::size_t, int64_t, double>;
  enum Kind
  {
    kBool,
    kInteger,
    kSigned,
    kDouble
  };
  struct Case
  {
    Kind kind;
    std::string text;
    std::optional<Value> expected;  // nullopt: refused
  };
  // Empty text converts to 0 for integers and doubles but is refused for booleans and signed
  // integers. A leading space passes and a trailing one does not.
  const Case cases[] = {
      {kBool, "true", true},
      {kBool, "false", false},
      {kBool, "TRUE", std::nullopt},
      {kBool, "True", std::nullopt},
      {kBool, "yes", std::nullopt},
      {kBool, "1", std::nullopt},
      {kBool, "", std::nullopt},
      {kInteger, "42", std::size_t{42}},
      {kInteger, "", std::size_t{0}},
      {kInteger, " 5", std::size_t{5}},
      {kInteger, "+7", std::size_t{7}},
      {kInteger, "-0", std::size_t{0}},
      {kInteger, "9223372036854775807", std::size_t{9223372036854775807ULL}},
      {kInteger, "-1", std::nullopt},  // never wrapped into a huge unsigned number
      {kInteger, "9223372036854775808", std::nullopt},
      {kInteger, "99999999999999999999", std::nullopt},
      {kInteger, "0x10", std::nullopt},
      {kInteger, "5 ", std::nullopt},
      {kInteger, "5ms", std::nullopt},
      {kInteger, " ", std::nullopt},
      {kInteger, std::string("5\0", 2), std::nullopt},
      {kSigned, "-42", int64_t{-42}},
      {kSigned, " 8", int64_t{8}},
      {kSigned, "-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {kSigned, "", std::nullopt},
      {kSigned, "4 ", std::nullopt},
      {kSigned, "99999999999999999999", std::nullopt},
      {kSigned, "1.5", std::nullopt},
      {kDouble, "1e3", 1000.0},
      {kDouble, "", 0.0},
      {kDouble, " -0.25", -0.25},
      {kDouble, "0x1p4", 16.0},
      {kDouble, "inf", std::numeric_limits<double>::infinity()},
      {kDouble, "0.5x", std::nullopt},
      {kDouble, "0.5 ", std::nullopt},
      {kDouble, "0,5", std::nullopt},
  };
  // Indexed by Kind, so the order must follow the enum; both integer kinds share one message.
  const char *prefixes[] = {"Illegal boolean value: ", "Illegal integer value: ",
                            "Illegal integer value: ", "Illegal double value: "};
  for (const auto &c : cases)
  {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " text '" + c.text + "'");
    // Stays nullopt when the conversion throws, because the assignment never runs.
    std::optional<Value> actual;
    const std::string error = ErrorOf(
        [&]
        {
          switch (c.kind)
          {
            case kBool:
              actual = node.BooleanFromString(c.text);
              break;
            case kInteger:
              actual = node.IntegerFromString(c.text);
              break;
            case kSigned:
              actual = node.SignedIntegerFromString(c.text);
              break;
            case kDouble:
              actual = node.DoubleFromString(c.text);
              break;
          }
        });
    if (c.expected)
    {
      EXPECT_EQ(error, "");
      // The variant must hold the same alternative as well as the same value, so 42 as std::size_t
      // differs from 42 as int64_t.
      EXPECT_EQ(actual, c.expected);
    }
    else
    {
      // what() is a C string: a NUL in the text ends the message there.
      EXPECT_EQ(error, (prefixes[c.kind] + c.text).c_str());
    }
  }
}

TEST(DocumentNodeLocationTest, ToString)
{
  EXPECT_EQ((DocumentNodeLocation{0, 0, 0, ""}).ToString(), "<>:0[0](0)");
  EXPECT_EQ((DocumentNodeLocation{356, 12, 4, "sdk.yaml"}).ToString(), "<sdk.yaml>:12[4](356)");
}
