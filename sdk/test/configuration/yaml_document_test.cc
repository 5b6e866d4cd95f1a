/*
 * Exercises YamlDocument parsing and DocumentNode lookups, mostly through tables of cases. Parse
 * times each parse and collects the Error lines logged during it. Outcome turns a value or a
 * thrown exception into one string, so each case compares a single text. Walk follows key and
 * index paths, and Render prints a resolved tree in flow style through the public node interface
 * only. The fixture sets environment variables before every test because documents substitute
 * ${...} expressions. The tests cover required, defaulted and optional getters, the null rule,
 * depth limits, iteration, source locations, aliases and merge keys, and hostile texts that must
 * be refused within a time budget.
 */
#include "nerivant/sdk/configuration/yaml_document.h"
#include "nerivant/testing/time_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "log_capture.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document_node.h"

namespace nerivant::sdk::configuration
{
namespace
{
using testing::LogCapture;

// The result of one parse. `document` is null when the text was refused, `errors` holds the
// Error-level log lines emitted meanwhile, and `seconds` is the wall time of the parse alone.
struct Parsed
{
  std::unique_ptr<Document> document;
  std::vector<std::string> errors;
  double seconds;
};

Parsed Parse(const std::string &text)
{
  // The capture lives across the whole parse, so every Error line the parser logs is collected
  // before Lines() reads them.
  LogCapture capture;
  // A steady clock cannot jump backwards, so the measured duration stays non-negative.
  const auto start = std::chrono::steady_clock::now();
  Parsed parsed{YamlDocument::Parse("t.yaml", text), {}, 0};
  parsed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  parsed.errors  = capture.Lines(LogCapture::LogLevel::Error);
  return parsed;
}

// A missing document is recorded as a failure showing the first logged error. Null is returned
// instead of aborting, so callers ASSERT.
std::unique_ptr<DocumentNode> RootOf(const Parsed &parsed)
{
  EXPECT_NE(parsed.document, nullptr) << (parsed.errors.empty() ? "" : parsed.errors[0]);
  return parsed.document ? parsed.document->GetRootNode() : nullptr;
}

// What a call gave, as text: its value, or "error: " and the message (with
// "@" and the location when there is one).
std::string Outcome(const std::function<std::string()> &call, bool with_location = false)
{
  // An InvalidSchemaException is handled first so that, with `with_location`, its location can be
  // appended, as in "error: Yaml: required node: x @<t.yaml>:6[4](38)". Any other std::exception
  // gives only its message, and anything else propagates.
  try
  {
    return call();
  }
  catch (const InvalidSchemaException &e)
  {
    return std::string("error: ") + e.what() +
           (with_location ? " @" + e.location.ToString() : std::string());
  }
  catch (const std::exception &e)
  {
    return std::string("error: ") + e.what();
  }
}

// Follows a path of keys and indexes from `node`.
using Step = std::variant<const char *, std::size_t>;
// A key step uses GetRequiredChildNode, which throws when the key is absent, and an index step
// uses GetChild. An empty path returns null, and callers then fall back to the start node.
std::unique_ptr<DocumentNode> Walk(const DocumentNode &node, const std::vector<Step> &path)
{
  std::unique_ptr<DocumentNode> current;
  const DocumentNode *at = &node;
  for (const Step &step : path)
  {
    // The right-hand side runs before the assignment, so the node `at` points into stays alive
    // during the lookup. Only then is it released.
    current = std::holds_alternative<const char *>(step)
                  ? at->GetRequiredChildNode(std::get<const char *>(step))
                  : at->GetChild(std::get<std::size_t>(step));
    at      = current.get();
  }
  return current;
}

// Probes with a key that no test text uses. Looking a key up in a map throws "Yaml: required node:
// …", while any other kind of node throws a different message. If the call does not throw, the key
// exists, so the node is a map.
bool IsMap(const DocumentNode &node)
{
  try
  {
    node.GetRequiredChildNode("\x01");
  }
  catch (const InvalidSchemaException &e)
  {
    // rfind from position 0 only matches at the start, so this is a prefix test.
    return std::string(e.what()).rfind("Yaml: required node: ", 0) == 0;
  }
  return true;
}

// The resolved tree in flow style, through the public interface only.
std::string Render(const DocumentNode &node)
{
  // A node without children is either a scalar or an empty collection. AsString throws on the
  // latter, and IsMap then chooses between "{}" and "[]".
  if (node.num_children() == 0)
  {
    try
    {
      return node.AsString();
    }
    catch (const InvalidSchemaException &)
    {
      return IsMap(node) ? "{}" : "[]";
    }
  }
  std::string text;
  // Maps are walked with the property iterators in their resolved order, which shows where merged
  // entries landed. Sequences use begin()/end().
  if (IsMap(node))
  {
    for (auto it = node.begin_properties(); it != node.end_properties(); ++it)
    {
      // An empty `text` marks the first entry. For example, {x: 1, y: 2} renders as "{x: 1, y:
      // 2}".
      text += (text.empty() ? "{" : ", ") + it.Name() + ": " + Render(*it.Value());
    }
    return text + "}";
  }
  for (auto it = node.begin(); it != node.end(); ++it)
  {
    text += (text.empty() ? "[" : ", ") + Render(**it);
  }
  return text + "]";
}

std::string Repeat(const std::string &text, std::size_t count)
{
  std::string result;
  // Reserving the final size up front avoids repeated reallocation when building texts of up to
  // 100,000 copies.
  result.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i)
  {
    result += text;
  }
  return result;
}

// "k0: 0, k1: 0, ..." with `count` entries.
std::string MapEntries(std::size_t count)
{
  std::string entries;
  for (std::size_t i = 0; i < count; ++i)
  {
    // Only entries after the first get a separator. For example, count 3 gives "k0: 0, k1: 0, k2:
    // 0".
    entries += (i ? ", k" : "k") + std::to_string(i) + ": 0";
  }
  return entries;
}

// SetUp runs before every test in this fixture. NUM becomes "12", INDIRECT holds the literal text
// "${NRVT_YAML_TEST_NUM}", and UNSET is removed so that references to it read as empty.
class YamlDocumentTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ::setenv("NRVT_YAML_TEST_NUM", "12", 1);
    ::setenv("NRVT_YAML_TEST_INDIRECT", "${NRVT_YAML_TEST_NUM}", 1);
    ::unsetenv("NRVT_YAML_TEST_UNSET");
  }
};

// Holds one key per kind of value the lookup table probes: plain, quoted-empty, unset variable,
// bare null, tilde, scalars, environment values, a map and a sequence. `dup` is written twice, and
// the table expects the first value.
const char kLookupYaml[] = R"(text: hello
empty: ""
unset: ${NRVT_YAML_TEST_UNSET}
nul:
tilde: ~
flag: true
count: 42
env_count: ${NRVT_YAML_TEST_NUM}
indirect: ${NRVT_YAML_TEST_INDIRECT}
neg: -7
ratio: 0.5
map: {a: 1}
seq: [1]
dup: first
dup: second
)";

// `call` labels a failing case, `get` runs the lookup and formats its result, and `expected` is
// compared against Outcome's text.
struct LookupCase
{
  const char *call;
  std::function<std::string(const DocumentNode &)> get;
  std::string expected;
};

// These overloads turn booleans, optional integers and node pointers into text, so every case
// compares strings.
std::string Str(bool value)
{
  return value ? "true" : "false";
}

std::string Str(const std::optional<std::size_t> &value)
{
  return value ? std::to_string(*value) : "none";
}

std::string Str(const std::unique_ptr<DocumentNode> &node)
{
  return node ? "node" : "null";
}

TEST_F(YamlDocumentTest, RequiredAndOptionalLookups)
{
  using N                             = const DocumentNode &;
  // Points the table pins down: required strings treat empty, null and map values alike as empty,
  // but GetRequiredInteger reads "" as 0. A tilde is the string "~" yet gives no optional integer.
  // Defaulted getters fall back on absent or empty values, but still throw on bad conversions.
  const std::vector<LookupCase> cases = {
      // Required: absent, empty, text.
      {"GetRequiredString missing", [](N n) { return n.GetRequiredString("missing"); },
       "error: Yaml: required node: missing"},
      {"GetRequiredString empty", [](N n) { return n.GetRequiredString("empty"); },
       "error: Yaml: string value is empty: empty"},
      {"GetRequiredString null", [](N n) { return n.GetRequiredString("nul"); },
       "error: Yaml: string value is empty: nul"},
      {"GetRequiredString map", [](N n) { return n.GetRequiredString("map"); },
       "error: Yaml: string value is empty: map"},
      {"GetRequiredString tilde", [](N n) { return n.GetRequiredString("tilde"); }, "~"},
      {"GetRequiredString text", [](N n) { return n.GetRequiredString("text"); }, "hello"},
      {"GetRequiredBoolean missing", [](N n) { return Str(n.GetRequiredBoolean("missing")); },
       "error: Yaml: required node: missing"},
      {"GetRequiredBoolean empty", [](N n) { return Str(n.GetRequiredBoolean("empty")); },
       "error: Illegal boolean value: "},
      {"GetRequiredBoolean text", [](N n) { return Str(n.GetRequiredBoolean("flag")); }, "true"},
      {"GetRequiredInteger empty",
       [](N n) { return std::to_string(n.GetRequiredInteger("empty")); }, "0"},
      {"GetRequiredInteger env",
       [](N n) { return std::to_string(n.GetRequiredInteger("env_count")); }, "12"},
      {"GetRequiredDouble missing",
       [](N n) { return std::to_string(n.GetRequiredDouble("missing")); },
       "error: Yaml: required node: missing"},
      {"GetRequiredDouble text", [](N n) { return std::to_string(n.GetRequiredDouble("ratio")); },
       "0.500000"},
      // Defaulted: absent and empty give the default; conversion errors pass.
      {"GetString missing", [](N n) { return n.GetString("missing", "d"); }, "d"},
      {"GetString empty", [](N n) { return n.GetString("empty", "d"); }, "d"},
      {"GetString unset", [](N n) { return n.GetString("unset", "d"); }, "d"},
      {"GetString null", [](N n) { return n.GetString("nul", "d"); }, "d"},
      {"GetString tilde", [](N n) { return n.GetString("tilde", "d"); }, "~"},
      {"GetString map", [](N n) { return n.GetString("map", "d"); }, "d"},
      {"GetString duplicate", [](N n) { return n.GetString("dup", "d"); }, "first"},
      {"GetBoolean unset", [](N n) { return Str(n.GetBoolean("unset", true)); }, "true"},
      {"GetBoolean bad", [](N n) { return Str(n.GetBoolean("text", true)); },
       "error: Illegal boolean value: hello"},
      {"GetInteger missing", [](N n) { return std::to_string(n.GetInteger("missing", 9)); }, "9"},
      {"GetInteger text", [](N n) { return std::to_string(n.GetInteger("count", 9)); }, "42"},
      {"GetSignedInteger text", [](N n) { return std::to_string(n.GetSignedInteger("neg", 1)); },
       "-7"},
      {"GetSignedInteger empty", [](N n) { return std::to_string(n.GetSignedInteger("empty", 1)); },
       "1"},
      {"GetDouble empty", [](N n) { return std::to_string(n.GetDouble("empty", 2.5)); },
       "2.500000"},
      // Optional integer: absent, null and empty give no value.
      {"GetOptionalInteger missing", [](N n) { return Str(n.GetOptionalInteger("missing")); },
       "none"},
      {"GetOptionalInteger null", [](N n) { return Str(n.GetOptionalInteger("nul")); }, "none"},
      {"GetOptionalInteger tilde", [](N n) { return Str(n.GetOptionalInteger("tilde")); }, "none"},
      {"GetOptionalInteger quoted empty", [](N n) { return Str(n.GetOptionalInteger("empty")); },
       "none"},
      {"GetOptionalInteger unset", [](N n) { return Str(n.GetOptionalInteger("unset")); }, "none"},
      {"GetOptionalInteger text", [](N n) { return Str(n.GetOptionalInteger("count")); }, "42"},
      {"GetOptionalInteger env", [](N n) { return Str(n.GetOptionalInteger("env_count")); }, "12"},
      // An environment value is never scanned again for expressions.
      {"GetOptionalInteger substitutes once",
       [](N n) { return Str(n.GetOptionalInteger("indirect")); },
       "error: Illegal integer value: ${NRVT_YAML_TEST_NUM}"},
      {"GetOptionalInteger map", [](N n) { return Str(n.GetOptionalInteger("map")); },
       "error: Yaml: not scalar"},
      // Child nodes.
      {"GetChildNode missing", [](N n) { return Str(n.GetChildNode("missing")); }, "null"},
      {"GetChildNode empty", [](N n) { return Str(n.GetChildNode("empty")); }, "node"},
      {"GetRequiredChildNode missing", [](N n) { return Str(n.GetRequiredChildNode("missing")); },
       "error: Yaml: required node: missing"},
      {"GetRequiredChildNode null", [](N n) { return Str(n.GetRequiredChildNode("nul")); }, "node"},
      // Looking into something that is not a map.
      {"required in a sequence",
       [](N n) { return n.GetRequiredChildNode("seq")->GetRequiredString("x"); },
       "error: Yaml: not a map, looking for: x"},
      {"defaulted in a sequence",
       [](N n) { return n.GetRequiredChildNode("seq")->GetString("x", "d"); }, "d"},
      {"child of a scalar",
       [](N n) { return Str(n.GetRequiredChildNode("text")->GetChildNode("x")); }, "null"},
  };

  // All cases share one parse of kLookupYaml.
  const Parsed parsed                      = Parse(kLookupYaml);
  const std::unique_ptr<DocumentNode> root = RootOf(parsed);
  ASSERT_NE(root, nullptr);
  for (const LookupCase &c : cases)
  {
    // Wrapping each call in Outcome turns thrown errors into comparable text, and `c.call` names
    // the failing case.
    EXPECT_EQ(Outcome([&] { return c.get(*root); }), c.expected) << c.call;
  }
}

TEST_F(YamlDocumentTest, NullRule)
{
  // Only an empty value and unquoted ~, null, Null and NULL read as null. Quoted text, block
  // scalars, an environment expression, zero and collections do not. An anchor keeps a null value
  // null.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"k:", true},           {"k: ~", true},          {"k: null", true},
      {"k: Null", true},      {"k: NULL", true},       {"k: nULL", false},
      {"k: \"null\"", false}, {"k: 'null'", false},    {"k: \"\"", false},
      {"k: ''", false},       {"k: |\n  null", false}, {"k: >-\n  null", false},
      {"k: ${X}", false},     {"k: 0", false},         {"k: {}", false},
      {"k: []", false},       {"k: [~]", false},       {"k: &a null\nj: 1", true},
  };
  for (const auto &[yaml, expected] : cases)
  {
    const Parsed parsed = Parse(yaml);
    const auto root     = RootOf(parsed);
    ASSERT_NE(root, nullptr) << yaml;
    // The key exists in every case, so GetRequiredChildNode returns a node, and only its IsNull
    // result varies.
    EXPECT_EQ(root->GetRequiredChildNode("k")->IsNull(), expected) << yaml;
  }

  // A text without a document, or with an empty one, reads as a null root,
  // which is no map.
  const std::vector<std::pair<std::string, std::string>> empty_texts = {
      {"", "<t.yaml>:1[1](0)"},
      {"# only a comment\n", "<t.yaml>:1[1](0)"},
      {"---\n", "<t.yaml>:2[1](4)"},
  };
  for (const auto &[yaml, location] : empty_texts)
  {
    const Parsed parsed = Parse(yaml);
    const auto root     = RootOf(parsed);
    ASSERT_NE(root, nullptr) << yaml;
    EXPECT_TRUE(root->IsNull()) << yaml;
    // With `with_location` set, the message and the null root's own location are compared
    // together.
    EXPECT_EQ(Outcome([&] { return root->GetRequiredString("file_format"); }, true),
              "error: Yaml: not a map, looking for: file_format @" + location)
        << yaml;
  }
}

TEST_F(YamlDocumentTest, NamedLookupsStopAtDepth100)
{
  // 101 nested maps: the innermost is reached by 100 lookups.
  const Parsed parsed                = Parse(Repeat("{a: ", 101) + "leaf" + Repeat("}", 101));
  // The root is depth 0, and each of the 100 lookups below goes one level deeper, reaching the
  // innermost map at depth 100.
  std::unique_ptr<DocumentNode> node = RootOf(parsed);
  ASSERT_NE(node, nullptr);
  for (int i = 0; i < 100; ++i)
  {
    node = node->GetRequiredChildNode("a");
  }
  // A lookup that would make a node at depth 101 throws, whether it is the optional or the
  // required getter.
  EXPECT_EQ(Outcome([&] { return Str(node->GetChildNode("a")); }),
            "error: Yaml nested too deeply: a");
  EXPECT_EQ(Outcome([&] { return Str(node->GetRequiredChildNode("a")); }),
            "error: Yaml nested too deeply: a");
  EXPECT_EQ(node->GetString("a", "d"), "leaf");  // scalar getters make no node

  // Indexes and iterators deepen too.
  const Parsed sequences = Parse(Repeat("[", 100) + "{a: 1}" + Repeat("]", 100));
  // The root is the outermost sequence. After 99 GetChild calls and one dereferenced iterator,
  // `node` is the innermost map at depth 100, so its child lookup would reach depth 101.
  node                   = RootOf(sequences);
  ASSERT_NE(node, nullptr);
  for (int i = 0; i < 99; ++i)
  {
    node = node->GetChild(0);
  }
  node = *node->begin();
  EXPECT_EQ(Outcome([&] { return Str(node->GetChildNode("a")); }),
            "error: Yaml nested too deeply: a");
}

TEST_F(YamlDocumentTest, Iteration)
{
  const Parsed parsed = Parse("seq: [a, b, c]\nmap: {x: 1, y: 2}\nscalar: s\n");
  const auto root     = RootOf(parsed);
  ASSERT_NE(root, nullptr);

  const auto seq = root->GetRequiredChildNode("seq");
  std::vector<std::string> items;
  for (auto it = seq->begin(); it != seq->end(); ++it)
  {
    // Dereferencing the iterator yields an owning node pointer, hence the double indirection.
    items.push_back((*it)->AsString());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(seq->num_children(), 3u);
  EXPECT_EQ(seq->GetChild(1)->AsString(), "b");
  // Dereferencing end() throws rather than giving a node.
  EXPECT_EQ(Outcome([&] { return (*seq->end())->AsString(); }), "error: iterator is lost");
  // Three items means valid indexes are 0 to 2, so index 3 throws.
  EXPECT_EQ(Outcome([&] { return seq->GetChild(3)->AsString(); }),
            "error: Yaml: child index out of range");
  // On a sequence, begin_properties() points at the first item, which has no key. The reported
  // location (offset 6) is that item's.
  EXPECT_EQ(Outcome([&] { return seq->begin_properties().Name(); }, true),
            "error: Yaml: no key @<t.yaml>:1[7](6)");

  const auto map = root->GetRequiredChildNode("map");
  std::vector<std::string> entries;
  for (auto it = map->begin_properties(); it != map->end_properties(); ++it)
  {
    // Each entry's value reports the same key as the iterator's Name().
    entries.push_back(it.Name() + "=" + it.Value()->AsString() + "/" + it.Value()->Key());
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"x=1/x", "y=2/y"}));
  EXPECT_EQ(Outcome([&] { return map->end_properties().Name(); }), "error: iterator is lost");
  EXPECT_EQ(Outcome([&] { return map->end_properties().Value()->AsString(); }),
            "error: iterator is lost");
  EXPECT_EQ(root->num_children(), 3u);
  // Indexing a map gives the entry's value, whose Key() is the entry's name.
  EXPECT_EQ(root->GetChild(2)->Key(), "scalar");

  const auto scalar = root->GetRequiredChildNode("scalar");
  // A scalar has no children, so both kinds of iterator are empty.
  EXPECT_EQ(scalar->num_children(), 0u);
  EXPECT_TRUE(scalar->begin() == scalar->end());
  EXPECT_TRUE(scalar->begin_properties() == scalar->end_properties());
}

TEST_F(YamlDocumentTest, LocationsAndNodeErrors)
{
  // Line 2 has two-byte characters before the value: columns count
  // characters, offsets count bytes.
  const std::string yaml =
      "a: 1\n"                // offsets 0-4
      "\xC3\xA9: \xC3\xBC\n"  // 5-11: key at 5, value at 9
      "list:\n"               // 12-17
      "  - x\n"               // 18-23
      "  - {k: v}\n"          // 24-34
      "m: &m {p: 1}\n"        // 35-47
      "n: *m\n";              // 48: alias at 51
  const Parsed parsed = Parse(yaml);
  const auto root     = RootOf(parsed);
  ASSERT_NE(root, nullptr);

  struct Case
  {
    std::vector<Step> path;
    std::function<std::string(const YamlDocumentNode &)> get;
    std::string expected;
  };
  using Y                       = const YamlDocumentNode &;
  // Location() and KeyLocation() exist on YamlDocumentNode, which is why each getter takes that
  // type.
  const auto location           = [](Y n) { return n.Location().ToString(); };
  // Each case walks `path` from the root, with an empty path meaning the root itself, and then
  // applies `get`. Walk's own errors are compared the same way.
  const std::vector<Case> cases = {
      {{}, location, "<t.yaml>:1[1](0)"},
      {{"a"}, location, "<t.yaml>:1[4](3)"},
      {{"a"}, [](Y n) { return n.KeyLocation().ToString(); }, "<t.yaml>:1[1](0)"},
      {{"\xC3\xA9"}, location, "<t.yaml>:2[4](9)"},
      {{"\xC3\xA9"}, [](Y n) { return n.KeyLocation().ToString(); }, "<t.yaml>:2[1](5)"},
      {{"list"}, location, "<t.yaml>:4[3](20)"},
      {{"list", std::size_t{0}}, location, "<t.yaml>:4[5](22)"},
      {{"list", std::size_t{1}}, location, "<t.yaml>:5[5](28)"},
      {{"list", std::size_t{1}, "k"}, location, "<t.yaml>:5[9](32)"},
      {{"list", std::size_t{1}, "k"},
       [](Y n) { return n.KeyLocation().ToString(); },
       "<t.yaml>:5[6](29)"},
      // An alias has its own place and key; its children are the anchor's.
      {{"n"}, location, "<t.yaml>:7[4](51)"},
      {{"n"}, [](Y n) { return n.Key(); }, "n"},
      {{"n", "p"}, location, "<t.yaml>:6[11](45)"},
      // Errors: named getters report the node looked in, As...() the node.
      {{},
       [](Y n) { return Str(n.GetRequiredBoolean("a")); },
       "error: Illegal boolean value: 1 @<t.yaml>:1[1](0)"},
      {{"a"},
       [](Y n) { return Str(n.AsBoolean()); },
       "error: Illegal boolean value: 1 @<t.yaml>:1[4](3)"},
      {{}, [](Y n) { return n.Key(); }, "error: Yaml: no key @<t.yaml>:1[1](0)"},
      {{"list", std::size_t{0}},
       [](Y n) { return n.Key(); },
       "error: Yaml: no key @<t.yaml>:4[5](22)"},
      {{"list"}, [](Y n) { return n.AsString(); }, "error: Yaml: not scalar @<t.yaml>:4[3](20)"},
      {{"list"},
       [](Y n) { return n.GetRequiredString("x"); },
       "error: Yaml: not a map, looking for: x @<t.yaml>:4[3](20)"},
      {{"m"},
       [](Y n) { return n.GetRequiredString("x"); },
       "error: Yaml: required node: x @<t.yaml>:6[4](38)"},  // a node starts at its anchor
  };
  for (const Case &c : cases)
  {
    const std::string outcome = Outcome(
        [&]
        {
          // Walk runs inside the lambda so that its exceptions also become the case's outcome.
          const auto node            = Walk(*root, c.path);
          const DocumentNode &target = node ? *node : *root;
          // If `target` is not a YamlDocumentNode, the reference dynamic_cast throws
          // std::bad_cast, which Outcome reports as an error.
          return c.get(dynamic_cast<const YamlDocumentNode &>(target));
        },
        true);
    // Streaming the expected text names the failing case.
    EXPECT_EQ(outcome, c.expected) << c.expected;
  }

  // A byte-order mark shifts offsets but not columns.
  const Parsed bom = Parse(
      "\xEF\xBB\xBF"
      "a: 1\n");
  // The three-byte mark moves the value's offset from 3 to 6, while its column stays 4.
  EXPECT_EQ(RootOf(bom)->GetRequiredChildNode("a")->Location().ToString(), "<t.yaml>:1[4](6)");
}

TEST_F(YamlDocumentTest, AliasesAndMergeKeys)
{
  // Both anchored maps hold `k` with different values, so which `k` survives shows which merged
  // map won.
  const std::string bases = "a: &a {k: 1, a: 1}\nb: &b {k: 2, b: 2}\n";
  // Each case renders `d` when the text defines it, and otherwise the whole root.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x: &x 1\ny: *x", "{x: 1, y: 1}"},
      {"m: &m {p: 1, q: [2, 3]}\nn: *m", "{m: {p: 1, q: [2, 3]}, n: {p: 1, q: [2, 3]}}"},
      {"s: &s [1, [2]]\nt: [*s, *s]", "{s: [1, [2]], t: [[1, [2]], [1, [2]]]}"},
      {"x: &x 1\ny: &x 2\nz: *x", "{x: 1, y: 2, z: 2}"},  // the latest definition wins
      {"x: &k name\n*k : v", "{x: name, name: v}"},
      // Merged entries take the place of «<<»; written keys win wherever
      // they stand; an earlier merged map wins over a later one.
      {bases + "d: {<<: *a}", "{k: 1, a: 1}"},
      {bases + "d: {z: 0, <<: *a, w: 9}", "{z: 0, k: 1, a: 1, w: 9}"},
      {bases + "d: {<<: *a, k: 0}", "{a: 1, k: 0}"},
      {bases + "d: {<<: [*a, *b]}", "{k: 1, a: 1, b: 2}"},
      {bases + "d: {<<: [*b, *a]}", "{k: 2, b: 2, a: 1}"},
      {bases + "d: {k: 0, <<: [*a, *b]}", "{k: 0, a: 1, b: 2}"},
      {bases + "d: {<<: *a, <<: *b}", "{k: 1, a: 1, b: 2}"},
      {bases + "d: {<<: {k: 3, i: 4}, <<: *a}", "{k: 3, i: 4, a: 1}"},
      {bases + "c: &c {<<: *a, z: 1}\nd: {<<: *c, a: 5}", "{k: 1, z: 1, a: 5}"},
      {bases + "d: {<<: [], z: 1}", "{z: 1}"},
      {bases + "s: &s [*b, *a]\nd: {<<: *s}", "{k: 2, b: 2, a: 1}"},
      // Only a plain «<<» merges.
      {bases + "d: {\"<<\": *a}", "{<<: {k: 1, a: 1}}"},
      {"d:\n  <<: {x: 1}\n  y: 2\n", "{x: 1, y: 2}"},
  };
  for (const auto &[yaml, expected] : cases)
  {
    const Parsed parsed = Parse(yaml);
    const auto root     = RootOf(parsed);
    ASSERT_NE(root, nullptr) << yaml;
    // Texts without a `d` key are compared as their whole resolved root.
    const auto d = root->GetChildNode("d");
    EXPECT_EQ(Render(d ? *d : *root), expected) << yaml;
  }

  // Lookups see the merged map too.
  const Parsed parsed = Parse(bases + "d: {<<: [*a, *b], k: 0}");
  // The written `k: 0` beats both merged maps, `b` still comes from the second one, and the merge
  // key itself disappears from lookups.
  const auto d        = RootOf(parsed)->GetRequiredChildNode("d");
  EXPECT_EQ(d->GetString("k", ""), "0");
  EXPECT_EQ(d->GetString("b", ""), "2");
  EXPECT_EQ(d->GetChildNode("<<"), nullptr);
}

// Each text is refused, quickly, with one Error line naming the place and
// the limit; texts right at a limit are read.
TEST_F(YamlDocumentTest, HostileInputIsRefusedFast)
{
  // `depth` empty sequences nested in flow style. For example, 2 gives "[[]]".
  const auto nested_flow = [](std::size_t depth)
  { return Repeat("[", depth) + Repeat("]", depth); };
  // Each line is indented one space more than the one before, and only the last carries a value.
  // For example, 2 gives "k:\n k: x\n".
  const auto nested_block = [](std::size_t depth)
  {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
    {
      text += std::string(i, ' ') + (i + 1 < depth ? "k:\n" : "k: x\n");
    }
    return text;
  };
  // Each level holds ten aliases of the one before.
  const auto laughs = [](int levels)
  {
    // Level 0 holds ten scalars, and each later level holds ten aliases of the one before, so
    // resolving level n means 10^(n+1) scalars.
    std::string text = "l0: &l0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    for (int i = 1; i < levels; ++i)
    {
      const std::string prev = "*l" + std::to_string(i - 1);
      text += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [" + Repeat(prev + ", ", 9) +
              prev + "]\n";
    }
    return text;
  };
  // Each map merges the one before twice: its size doubles.
  const auto merge_bomb = [](int levels)
  {
    // Each map merges the previous one twice and adds its own key, so the nodes to resolve double
    // with each level.
    std::string text = "m0: &m0 {k: 0}\n";
    for (int i = 1; i < levels; ++i)
    {
      const std::string prev = "*m" + std::to_string(i - 1);
      text += "m" + std::to_string(i) + ": &m" + std::to_string(i) + " {<<: [" + prev + ", " +
              prev + "], k" + std::to_string(i) + ": 1}\n";
    }
    return text;
  };

  // `name` labels the case, `yaml` is the input text, and `expected` is the logged message after
  // `prefix`.
  struct Case
  {
    const char *name;
    std::string yaml;
    std::string expected;  // the logged text after the prefix; empty: accepted
  };
  // Every refusal is expected as one Error line starting with this text.
  const std::string prefix      = "[Yaml Document] Parse failed with exception: ";
  // The limits tested are 256 levels of nesting and 100,000 nodes added by aliases and merges. In
  // the block case, line i has i + 3 bytes, so the 257th line starts at 255·256/2 + 3·256 = 33408,
  // and its `k` sits 256 spaces in at 33664. For braces, each "{a: " is 4 bytes, so the 257th
  // starts at 1024.
  const std::vector<Case> cases = {
      {"flow nesting at the limit", nested_flow(256), ""},
      {"flow nesting past the limit", nested_flow(257),
       "<t.yaml>:1[257](256): Yaml: nesting deeper than 256 levels"},
      {"block nesting at the limit", nested_block(256), ""},
      {"block nesting past the limit", nested_block(257),
       "<t.yaml>:257[257](33664): Yaml: nesting deeper than 256 levels"},
      {"100000 open brackets", Repeat("[", 100000),
       "<t.yaml>:1[257](256): Yaml: nesting deeper than 256 levels"},
      {"100000 open braces", Repeat("{a: ", 100000),
       "<t.yaml>:1[1025](1024): Yaml: nesting deeper than 256 levels"},
      {"aliases deepen past the limit",
       "a: &a " + nested_flow(200) + "\nb: " + Repeat("[", 60) + "*a" + Repeat("]", 60),
       "<t.yaml>:2[64](470): Yaml: nesting deeper than 256 levels"},
      // The root map is one level: an alias of 200 levels under 55 more
      // reaches 256 exactly, under 56 it reaches 257.
      {"aliases deepen to the limit",
       "a: &a " + nested_flow(200) + "\nb: " + Repeat("[", 55) + "*a" + Repeat("]", 55), ""},
      {"aliases deepen one past the limit",
       "a: &a " + nested_flow(200) + "\nb: " + Repeat("[", 56) + "*a" + Repeat("]", 56),
       "<t.yaml>:2[60](466): Yaml: nesting deeper than 256 levels"},
      // 100 aliases of a 1000-node sequence (itself and 999 items) add
      // exactly 100,000 nodes; one more alias, of a scalar, is one too many.
      {"aliases expand to the limit",
       "s: &s x\na: &a [" + Repeat("0, ", 998) + "0]\nb: [" + Repeat("*a, ", 99) + "*a]\n", ""},
      {"aliases expand one past the limit",
       "s: &s x\na: &a [" + Repeat("0, ", 998) + "0]\nb: [" + Repeat("*a, ", 99) + "*a]\nc: *s\n",
       "<t.yaml>:4[4](3419): Yaml: aliases and merges expand to more than 100000 nodes"},
      // Merges count like aliases: 100 merges of a map of 999 entries add
      // 100 * 1000 nodes.
      {"merges expand to the limit",
       "s: &s x\nm: &m {" + MapEntries(999) + "}\nb: [" + Repeat("{<<: *m}, ", 99) + "{<<: *m}]\n",
       ""},
      {"merges expand one past the limit",
       "s: &s x\nm: &m {" + MapEntries(999) + "}\nb: [" + Repeat("{<<: *m}, ", 99) +
           "{<<: *m}]\nc: *s\n",
       "<t.yaml>:4[4](9903): Yaml: aliases and merges expand to more than 100000 nodes"},
      {"billion laughs", laughs(9),
       "<t.yaml>:5[45](280): Yaml: aliases and merges expand to more than 100000 nodes"},
      {"merge-key bomb", merge_bomb(40),
       "<t.yaml>:15[17](465): Yaml: aliases and merges expand to more than 100000 nodes"},
      {"alias inside its own anchor", "&a [*a]",
       "<t.yaml>:1[5](4): Yaml: alias refers to a collection that contains it: a"},
      {"alias inside its own map", "a: &x {b: {c: *x}}",
       "<t.yaml>:1[15](14): Yaml: alias refers to a collection that contains it: x"},
      {"undefined alias", "a: *nope", "<t.yaml>:1[4](3): Yaml: undefined alias: nope"},
      {"sequence as key", "? [a]\n: 1", "<t.yaml>:1[3](2): Yaml: mapping key is not a scalar"},
      {"map as flow key", "{{a: 1}: 1}", "<t.yaml>:1[2](1): Yaml: mapping key is not a scalar"},
      {"alias of a map as key", "a: &m {x: 1}\n*m : 2",
       "<t.yaml>:2[1](13): Yaml: mapping key is not a scalar"},
      {"two documents", "a: 1\n---\nb: 2", "<t.yaml>:2[1](5): Yaml: more than one document"},
      {"merge of a scalar", "a: {<<: 1}",
       "<t.yaml>:1[9](8): Yaml: merge value is not a map or a sequence of maps"},
      {"merge of a list with a scalar", "a: {<<: [{x: 1}, 2]}",
       "<t.yaml>:1[18](17): Yaml: merge value is not a map or a sequence of maps"},
      {"syntax error", "a:\n  b: 1\n c: 2\n",
       "<t.yaml>:3[2](11): did not find expected key (while parsing a block mapping started at "
       "line 1, column 1)"},
      {"syntax error after wide characters", "\xC3\xA9: [1, 2\n",
       "<t.yaml>:2[1](10): did not find expected ',' or ']' (while parsing a flow sequence "
       "started at line 1, column 4)"},
      {"invalid UTF-8", "a: 1\nb: \xFF\n", "<t.yaml>:2[4](8): invalid leading UTF-8 octet (#xFF)"},
      {"control character", "a: \x01",
       "<t.yaml>:1[4](3): control characters are not allowed (#x1)"},
  };

  for (const Case &c : cases)
  {
    // Parse measures only the parse itself, not the building of the text.
    const Parsed parsed = Parse(c.yaml);
    // Catches hangs and super-linear work, not a loaded machine.
    EXPECT_LT(parsed.seconds * 1000, nerivant::testing::kCaseBudgetMs) << c.name;
    // An accepted text must yield a document and log no Error line.
    if (c.expected.empty())
    {
      EXPECT_NE(parsed.document, nullptr) << c.name;
      EXPECT_TRUE(parsed.errors.empty()) << c.name;
      continue;
    }
    // A refused text must yield no document and exactly one Error line, the prefix followed by the
    // expected message.
    EXPECT_EQ(parsed.document, nullptr) << c.name;
    EXPECT_EQ(parsed.errors, std::vector<std::string>{prefix + c.expected}) << c.name;
  }
}
}  // namespace
}  // namespace nerivant::sdk::configuration
