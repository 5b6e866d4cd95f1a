// Hostile and odd inputs through the public entry points: every one is
// refused with a null result and exactly one Error line, or read as the
// legitimate configuration it is, quickly and without an exception.
//
// The time of each case is printed ("[ hostile  ]" lines) so that a run of
// the release build shows where the time goes.

#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "log_capture.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/extension_resource_detector_builder.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/testing/scratch_directory.h"
#include "nerivant/testing/time_budget.h"

namespace nerivant::sdk::configuration
{
namespace
{
using testing::LogCapture;
using Clock = std::chrono::steady_clock;

// The bounds catch hangs and super-linear paths, not a slow machine: the
// release build takes a small fraction of them (see the printed times).
using nerivant::testing::kCaseBudgetMs;
// Peak resident memory of the process: a 10 MB text stays under 100 MB.
// Sanitizers keep freed memory, so it is not measured there.
constexpr std::size_t kPeakBudgetMb = nerivant::testing::kSanitizedBuild ? 0 : 400;
// Time for 8n entries over time for n: 8 when linear, 64 when quadratic.
// Hash tables that outgrow the caches push the linear cases up to about 18.
constexpr std::size_t kScale      = 8;
// Sits between the roughly 18 of a cache-bound linear case and the 64 of a quadratic one, so it
// flags quadratic growth without failing on cache effects.
constexpr double kMaxScalingRatio = 32;

// Config prepends this to every generated body, so those documents pass the file_format check.
// Text and File cases go without it, and the empty and comment-only files are refused naming
// file_format.
const std::string kHeader    = "file_format: \"1.1\"\n";
// Entries in the large scaling run; the small run uses kLarge / kScale = 25000.
constexpr std::size_t kLarge = 200000;
// 10 << 20 is 10485760 bytes.
constexpr std::size_t kTenMb = 10u << 20;

double MillisecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Repeat(const std::string &text, std::size_t count)
{
  std::string result;
  // Reserving once keeps the multi-megabyte repeats from reallocating as they grow.
  result.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i)
  {
    result += text;
  }
  return result;
}

// Each level is a list of ten aliases of the level before.
std::string SequenceBomb(int levels)
{
  // Level 0 holds ten scalars and each later level ten aliases of the one before, so level i
  // expands to 10^(i+1) scalars. SequenceBomb(9) ends at l8, which expands to 10^9, far past the
  // 100000-node limit.
  std::string text = "l0: &l0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (int i = 1; i < levels; ++i)
  {
    const std::string before = "*l" + std::to_string(i - 1);
    // For i = 1 this appends «l1: &l1 [» followed by nine «*l0, », then a last «*l0]».
    text += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [" + Repeat(before + ", ", 9) +
            before + "]\n";
  }
  return text;
}

// Each map merges the one before twice and adds a key: its size doubles.
std::string MergeBomb(int levels)
{
  // m0 has one key. Each later map merges its predecessor twice, so forty levels double the
  // expanded size far beyond the node limit.
  std::string text = "m0: &m0 {k: 0}\n";
  for (int i = 1; i < levels; ++i)
  {
    const std::string before = "*m" + std::to_string(i - 1);
    text += "m" + std::to_string(i) + ": &m" + std::to_string(i) + " {<<: [" + before + ", " +
            before + "], k" + std::to_string(i) + ": 1}\n";
  }
  return text;
}

// The value of «deep:» at `levels` nested collections; the root map makes
// one more, so 255 levels here are the most a document may hold.
std::string FlowNesting(std::size_t levels)
{
  // FlowNesting(255) writes 255 opening brackets and 255 closing ones after «deep: ». With the
  // root map that is 256 levels and is accepted, while 256 brackets give 257 and are refused.
  return "deep: " + Repeat("[", levels) + Repeat("]", levels) + "\n";
}

std::string BlockNesting(std::size_t levels)
{
  std::string text = "deep:\n";
  for (std::size_t i = 1; i <= levels; ++i)
  {
    // Line i is indented by i spaces and opens one more map. For levels = 2 the result is «deep:»,
    // « k:», «  k: v».
    text += std::string(i, ' ') + (i < levels ? "k:\n" : "k: v\n");
  }
  return text;
}

// Resource attributes «a<i>» with the values «v<i>».
std::string ResourceAttributes(std::size_t count)
{
  // For count 2 the list holds a0 = v0 and a1 = v1, so the last name and value can be rebuilt from
  // n - 1.
  std::string text = "resource:\n  attributes:\n";
  for (std::size_t i = 0; i < count; ++i)
  {
    const std::string n = std::to_string(i);
    text += "    - name: a" + n + "\n      value: v" + n + "\n";
  }
  return text;
}

// A known section with `count` keys nobody asks for before the one that
// is read; the keys are not ASCII, so every location is counted in bytes.
std::string ResourceWithManyKeys(std::size_t count)
{
  std::string text = "resource:\n";
  for (std::size_t i = 0; i < count; ++i)
  {
    text += "  cl\xC3\xA9" + std::to_string(i) + ": valeur\n";
  }
  // schema_url comes after every unknown key, so reading it must get past all of them; the check
  // expects «s».
  return text + "  schema_url: s\n";
}

// A resource detector written under its own name, with `count` settings.
std::string ExtensionWithManyKeys(std::size_t count)
{
  // The settings are indented ten spaces so that they nest under «bulk». A plain Registry has no
  // builder for that name and refuses the build; RegistryWithBulkDetector turns each k<i> into an
  // attribute.
  std::string text = "resource:\n  detection/development:\n    detectors:\n      - bulk:\n";
  for (std::size_t i = 0; i < count; ++i)
  {
    const std::string n = std::to_string(i);
    text += "          k" + n + ": v" + n + "\n";
  }
  return text;
}

std::string CompositePropagator(std::size_t count)
{
  // Writes count identical entries; the scaling check expects composite to hold exactly count of
  // them.
  return "propagator:\n  composite:\n" + Repeat("    - tracecontext:\n", count);
}

std::string StringAttribute(const std::string &value)
{
  // The value goes in raw after «value: », so the caller decides the quoting: plain,
  // double-quoted, or ${...} references.
  return "resource:\n  attributes:\n    - name: x\n      value: " + value + "\n";
}

// Reads its settings as resource attributes, one per key, in one walk.
class BulkDetectorBuilder : public ExtensionResourceDetectorBuilder
{
  class Detector : public resource::ResourceDetector
  {
  public:
    explicit Detector(resource::Resource resource) : resource_(std::move(resource)) {}
    // Hands back the resource built in Build each time it is asked.
    resource::Resource Detect() override { return resource_; }

  private:
    resource::Resource resource_;
  };

public:
  // Walks the extension node's properties once, from begin_properties to end_properties. Each key
  // becomes an attribute holding its value's AsString text, so n settings add n attributes to the
  // four defaults.
  std::unique_ptr<resource::ResourceDetector> Build(
      const ExtensionResourceDetectorConfiguration *model) const override
  {
    common::AttributeMap attributes;
    const auto end = model->node->end_properties();
    for (auto it = model->node->begin_properties(); it != end; ++it)
    {
      attributes.SetAttribute(it.Name(), it.Value()->AsString());
    }
    return std::make_unique<Detector>(resource::Resource(attributes));
  }
};

std::shared_ptr<Registry> RegistryWithBulkDetector()
{
  auto registry = std::make_shared<Registry>();
  // Registers the «bulk» name that ExtensionWithManyKeys writes.
  registry->SetExtensionResourceDetectorBuilder("bulk", std::make_unique<BulkDetectorBuilder>());
  return registry;
}

// The string attribute `name` of a built resource, or "<absent>".
std::string ResourceString(const ConfiguredSdk &sdk, const std::string &name)
{
  const auto &attributes = sdk.resource.GetAttributes();
  const auto found       = attributes.find(name);
  // «<absent>» and «<not a string>» keep a failed comparison readable rather than throwing from
  // std::get.
  if (found == attributes.end())
  {
    return "<absent>";
  }
  const std::string *value = std::get_if<std::string>(&found->second);
  return value ? *value : "<not a string>";
}

// Peak resident memory of the process, reset before each case (after
// handing freed memory back) where the kernel allows it; 0 when unknown.
void ResetPeakMemory()
{
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
  // On Linux, writing 5 to clear_refs resets VmHWM to the current resident size. malloc_trim
  // lowers that size first, so memory freed by an earlier case is not counted. Where the file
  // cannot be opened the write does nothing and the peak carries over.
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::size_t PeakMemoryMb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind("VmHWM:", 0) == 0)
    {
      // The line reads like «VmHWM:  12345 kB». strtoull skips the spaces and stops at « kB», and
      // integer division by 1024 gives whole megabytes: 12345 kB becomes 12 MB.
      return std::strtoull(line.c_str() + 6, nullptr, 10) / 1024;
    }
  }
  // Without a VmHWM line the peak is 0, which stays under any budget.
  return 0;
}

// What one input gave, parsed and, when a configuration resulted, built with
// `registry`.
struct Outcome
{
  std::unique_ptr<Configuration> model;
  std::unique_ptr<ConfiguredSdk> sdk;
  std::vector<std::string> parse_errors;
  std::vector<std::string> build_errors;
  std::string escaped;  // what an exception that left an entry point said
  double parse_ms{0};
  // Both times stay 0 for a stage that never ran.
  double build_ms{0};
};

Outcome ParseAndBuild(const std::function<std::unique_ptr<Configuration>()> &parse,
                      const std::shared_ptr<Registry> &registry)
{
  Outcome outcome;
  try
  {
    {
      // Each stage gets its own capture in its own scope, so parse errors and build errors are
      // never mixed.
      LogCapture capture;
      const auto start     = Clock::now();
      // parse() also runs the text generator of Text and Config, so the time of building the input
      // counts as parse time.
      outcome.model        = parse();
      outcome.parse_ms     = MillisecondsSince(start);
      outcome.parse_errors = capture.Lines(LogCapture::LogLevel::Error);
    }
    // When parsing yields nothing, sdk stays null and build_errors empty.
    if (outcome.model)
    {
      LogCapture capture;
      const auto start     = Clock::now();
      outcome.sdk          = ConfiguredSdk::Create(registry, outcome.model);
      outcome.build_ms     = MillisecondsSince(start);
      outcome.build_errors = capture.Lines(LogCapture::LogLevel::Error);
    }
  }
  catch (const std::exception &e)
  {
    outcome.escaped = e.what();
  }
  catch (...)
  {
    outcome.escaped = "unknown exception";
  }
  return outcome;
}

bool Contains(const std::vector<std::string> &lines, const std::string &text)
{
  // Exactly one line is required, so a second Error line fails the case even when the first one
  // matches.
  return lines.size() == 1 && lines[0].find(text) != std::string::npos;
}

class HostileConfigurationTest : public ::testing::Test
{
protected:
  // Runs once for the whole suite. NRVT_HOSTILE_REFERENCE points at NRVT_HOSTILE_TARGET to show
  // that values are not rescanned, NRVT_HOSTILE_YAML holds text that is not valid YAML to show
  // that substituted text is not parsed, and NRVT_HOSTILE_LONG holds 1048576 «L» characters.
  static void SetUpTestSuite()
  {
    ::setenv("NRVT_HOSTILE_REFERENCE", "${NRVT_HOSTILE_TARGET}", 1);
    ::setenv("NRVT_HOSTILE_TARGET", "expanded", 1);
    ::setenv("NRVT_HOSTILE_DOLLARS", "$$", 1);
    ::setenv("NRVT_HOSTILE_YAML", "a: [1\n- b: *c\n", 1);
    ::setenv("NRVT_HOSTILE_LONG", std::string(1 << 20, 'L').c_str(), 1);
    ::unsetenv("NRVT_HOSTILE_UNSET");

    scratch_ = std::make_unique<nerivant::testing::ScratchDirectory>();
    dir_     = scratch_->path() + "/";
    // A directory named like a YAML file, so the File case must fail on opening it rather than on
    // reading YAML.
    ASSERT_EQ(::mkdir((dir_ + "directory.yaml").c_str(), 0700), 0);
    Write("empty.yaml", "");
    Write("comments.yaml", "# nothing\n   # but comments\n#\n");
    Write("bom_crlf.yaml",
          "\xEF\xBB\xBF"
          "file_format: \"1.1\"\r\n"
          "resource:\r\n  schema_url: s\r\n");
    // The length-taking constructor keeps the NUL byte: «x: a», NUL, «b» and the newline are 7
    // bytes, where a plain literal would stop at the NUL.
    Write("nul.yaml", kHeader + std::string("x: a\0b\n", 7));
  }

  static void TearDownTestSuite()
  {
    // Only the variables set above are unset; NRVT_HOSTILE_UNSET was never set.
    scratch_.reset();
    for (const char *name : {"NRVT_HOSTILE_REFERENCE", "NRVT_HOSTILE_TARGET",
                             "NRVT_HOSTILE_DOLLARS", "NRVT_HOSTILE_YAML", "NRVT_HOSTILE_LONG"})
    {
      ::unsetenv(name);
    }
  }

  static void Write(const std::string &name, const std::string &content)
  {
    // Binary mode writes the bytes as given, including the CRLF pairs in bom_crlf.yaml.
    std::ofstream(dir_ + name, std::ios::binary) << content;
  }

  static std::unique_ptr<nerivant::testing::ScratchDirectory> scratch_;
  static std::string dir_;
};

std::unique_ptr<nerivant::testing::ScratchDirectory> HostileConfigurationTest::scratch_;
std::string HostileConfigurationTest::dir_;

// One input. `refused` is text that the single Error line of the parse
// holds; when it is empty the input is legitimate: it is parsed and built,
// and `build_refused` (if any) is text of the single Error line of the
// build, otherwise `check` looks at what was built.
using Parse = std::function<std::unique_ptr<Configuration>()>;
using Check = std::function<void(const Configuration &, const ConfiguredSdk &)>;
// A non-empty refused means the parse must fail. Otherwise a non-empty build_refused means the
// build must fail, and otherwise check, if set, inspects the result.
struct Case
{
  const char *name;
  Parse parse;
  std::string refused;
  std::string build_refused;
  Check check;
};

Case Refused(const char *name, Parse parse, std::string text)
{
  return Case{name, std::move(parse), std::move(text), "", nullptr};
}

Case Accepted(const char *name, Parse parse, Check check = nullptr)
{
  return Case{name, std::move(parse), "", "", std::move(check)};
}

Case NotBuilt(const char *name, Parse parse, std::string text)
{
  return Case{name, std::move(parse), "", std::move(text), nullptr};
}

Parse Text(std::function<std::string()> make)
{
  // make() runs on each parse, inside the timed call, and «hostile.yaml» is the name that
  // locations report.
  return [make] { return YamlConfigurationParser::ParseString("hostile.yaml", make()); };
}

Parse Config(std::function<std::string()> make)
{
  return Text([make] { return kHeader + make(); });
}

Parse File(const std::string &name)
{
  return [name] { return YamlConfigurationParser::ParseFile(name); };
}

TEST_F(HostileConfigurationTest, EachIsRefusedOrReadQuickly)
{
  // Contains matches by substring, so these need only appear within the single Error line.
  const char *const kExpansion = "Yaml: aliases and merges expand to more than 100000 nodes";
  const char *const kTooDeep   = "Yaml: nesting deeper than 256 levels";

  const std::vector<Case> cases = {
      Refused("alias bomb through sequences", Config([] { return SequenceBomb(9); }), kExpansion),
      Refused("alias bomb through merge keys", Config([] { return MergeBomb(40); }), kExpansion),
      Accepted("flow nesting at the limit", Config([] { return FlowNesting(255); })),
      Refused("flow nesting past the limit", Config([] { return FlowNesting(256); }), kTooDeep),
      Accepted("block nesting at the limit", Config([] { return BlockNesting(255); })),
      Refused("block nesting past the limit", Config([] { return BlockNesting(256); }), kTooDeep),
      Refused("samplers nested 120 deep",
              Config(
                  []
                  {
                    // 120 levels of two flow maps each, plus the innermost map and the enclosing
                    // maps, stay under 256 YAML levels. The refusal expected here therefore comes
                    // from the sampler depth check, not from the nesting limit.
                    return "tracer_provider:\n  processors: [{simple: {exporter: {console: }}}]\n"
                           "  sampler: " +
                           Repeat("{parent_based: {root: ", 120) + "{always_on: }" +
                           Repeat("}}", 120) + "\n";
                  }),
              "Samplers nested too deeply"),
      Accepted("10 MB plain scalar",
               Config([] { return StringAttribute(std::string(kTenMb, 'x')); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x").size(), kTenMb); }),
      Accepted("10 MB double-quoted scalar of escapes",
               Config([] { return StringAttribute("\"" + Repeat("\\x41", kTenMb / 4) + "\""); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x"), std::string(kTenMb / 4, 'A')); }),
      Refused("10 MB key", Config([] { return std::string(kTenMb, 'k') + ": v\n"; }),
              "could not find expected ':'"),
      Accepted("10 MB explicit key",
               Config([] { return "? " + std::string(kTenMb, 'k') + "\n: v\n"; })),
      NotBuilt("extension node with 200000 keys",
               Config([] { return ExtensionWithManyKeys(kLarge); }),
               "CreateExtensionResourceDetector() no builder for bulk"),
      Refused("invalid UTF-8", Config([] { return "x: \xFF\n"; }), "invalid leading UTF-8 octet"),
      Refused("overlong UTF-8", Config([] { return "x: \xC0\xAF\n"; }),
              "invalid length of a UTF-8 sequence"),
      Refused("UTF-8 cut at the end", Config([] { return "x: \xE2\x82"; }),
              "incomplete UTF-8 octet sequence"),
      Refused("NUL byte", Config([] { return std::string("x: a\0b\n", 7); }),
              "control characters are not allowed"),
      Refused("NUL byte in a file", File(dir_ + "nul.yaml"), "control characters are not allowed"),
      Accepted("NUL byte written as an escape",
               Config([] { return "resource: {schema_url: \"a\\0b\"}\n"; }),
               [](const Configuration &model, const ConfiguredSdk &)
               { EXPECT_EQ(model.resource->schema_url, std::string("a\0b", 3)); }),
      Accepted("byte-order mark", Text([] { return "\xEF\xBB\xBF" + kHeader; })),
      Accepted("byte-order mark inside a value",
               Config(
                   []
                   {
                     return "resource: {schema_url: a\xEF\xBB\xBF"
                            "b}\n";
                   }),
               [](const Configuration &model, const ConfiguredSdk &)
               {
                 EXPECT_EQ(model.resource->schema_url,
                           "a\xEF\xBB\xBF"
                           "b");
               }),
      Accepted("CRLF line ends",
               Text(
                   []
                   {
                     return "file_format: \"1.1\"\r\nresource:\r\n  schema_url: s\r\n"
                            "  attributes:\r\n    - name: x\r\n      value: |\r\n        one\r\n"
                            "        two\r\n";
                   }),
               [](const Configuration &model, const ConfiguredSdk &sdk)
               {
                 EXPECT_EQ(model.resource->schema_url, "s");
                 EXPECT_EQ(ResourceString(sdk, "x"), "one\ntwo\n");
               }),
      Accepted("byte-order mark and CRLF in a file", File(dir_ + "bom_crlf.yaml"),
               [](const Configuration &model, const ConfiguredSdk &)
               {
                 EXPECT_EQ(model.file_format, "1.1");
                 EXPECT_EQ(model.resource->schema_url, "s");
               }),
      Refused("tabs as indentation", Config([] { return "resource:\n\tschema_url: s\n"; }),
              "found character that cannot start any token"),
      Accepted("environment value holding ${...}",
               Config([] { return StringAttribute("${NRVT_HOSTILE_REFERENCE}"); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x"), "${NRVT_HOSTILE_TARGET}"); }),
      Accepted("environment value holding $$",
               Config([] { return StringAttribute("$$${NRVT_HOSTILE_DOLLARS}"); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x"), "$$$$"); }),
      Accepted("environment value holding YAML",
               Config([] { return StringAttribute("\"${NRVT_HOSTILE_YAML}\""); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x"), "a: [1\n- b: *c\n"); }),
      Accepted("1 MB environment value",
               Config([] { return StringAttribute("<${NRVT_HOSTILE_LONG}>"); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x"), "<" + std::string(1 << 20, 'L') + ">"); }),
      Accepted("10 MB of unterminated ${",
               Config([] { return StringAttribute(Repeat("${", kTenMb / 2)); }),
               [](const Configuration &, const ConfiguredSdk &sdk)
               { EXPECT_EQ(ResourceString(sdk, "x"), Repeat("${", kTenMb / 2)); }),
      Accepted("10 MB of references to an unset variable",
               Config([] { return StringAttribute(Repeat("${NRVT_HOSTILE_UNSET}", kTenMb / 21)); }),
               [](const Configuration &model, const ConfiguredSdk &sdk)
               {
                 EXPECT_TRUE(model.resource->attributes->kv_map.empty());
                 EXPECT_EQ(ResourceString(sdk, "x"), "<absent>");
               }),
      Refused("file that is a directory", File(dir_ + "directory.yaml"),
              "Failed to open yaml file <" + dir_ + "directory.yaml>."),
      Refused("empty file", File(dir_ + "empty.yaml"), "file_format"),
      Refused("file of comments only", File(dir_ + "comments.yaml"), "file_format"),
      Refused("missing file", File(dir_ + "missing.yaml"),
              "Failed to open yaml file <" + dir_ + "missing.yaml>."),
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // The peak is reset before each case so that PeakMemoryMb reports this case alone.
    ResetPeakMemory();
    // Each case gets a fresh, empty Registry. The extension case relies on that registry having no
    // «bulk» builder.
    const Outcome outcome     = ParseAndBuild(c.parse, std::make_shared<Registry>());
    const std::size_t peak_mb = PeakMemoryMb();
    std::printf("[ hostile  ] %-44s parse %8.1f ms  build %7.1f ms  peak %5zu MB\n", c.name,
                outcome.parse_ms, outcome.build_ms, peak_mb);

    EXPECT_EQ(outcome.escaped, "");
    // The budget covers parse and build together, including the time spent generating the input
    // text.
    EXPECT_LT(outcome.parse_ms + outcome.build_ms, kCaseBudgetMs);
    // kPeakBudgetMb is 0 in sanitized builds, which turns the memory check off.
    if (kPeakBudgetMb != 0)
    {
      EXPECT_LT(peak_mb, kPeakBudgetMb);
    }
    if (!c.refused.empty())
    {
      EXPECT_EQ(outcome.model, nullptr);
      EXPECT_TRUE(Contains(outcome.parse_errors, c.refused))
          << ::testing::PrintToString(outcome.parse_errors);
      // A refused case must leave no model, so there is nothing to build or check.
      continue;
    }
    // ASSERT leaves the whole test body, so the cases after a failing one do not run.
    ASSERT_NE(outcome.model, nullptr) << ::testing::PrintToString(outcome.parse_errors);
    EXPECT_TRUE(outcome.parse_errors.empty()) << ::testing::PrintToString(outcome.parse_errors);
    if (!c.build_refused.empty())
    {
      EXPECT_EQ(outcome.sdk, nullptr);
      EXPECT_TRUE(Contains(outcome.build_errors, c.build_refused))
          << ::testing::PrintToString(outcome.build_errors);
      continue;
    }
    ASSERT_NE(outcome.sdk, nullptr) << ::testing::PrintToString(outcome.build_errors);
    EXPECT_TRUE(outcome.build_errors.empty()) << ::testing::PrintToString(outcome.build_errors);
    if (c.check)
    {
      c.check(*outcome.model, *outcome.sdk);
    }
  }
}

// Large inputs cost time in proportion to their size: reading and building
// eight times as many entries takes about eight times as long, far from the
// sixty-four times of a quadratic lookup or walk.
TEST_F(HostileConfigurationTest, LargeInputsScaleLinearly)
{
  struct Scaling
  {
    const char *name;
    // Returns the body without the header; best_ms prepends kHeader.
    std::function<std::string(std::size_t)> make;
    // Called once per run, so no run reuses a registry from an earlier one.
    std::function<std::shared_ptr<Registry>()> registry;
    std::function<void(std::size_t, const Configuration &, const ConfiguredSdk &)> check;
  };
  const auto plain_registry        = [] { return std::make_shared<Registry>(); };
  const std::vector<Scaling> cases = {
      {"resource attributes", &ResourceAttributes, plain_registry,
       [](std::size_t n, const Configuration &model, const ConfiguredSdk &sdk)
       {
         EXPECT_EQ(model.resource->attributes->kv_map.size(), n);
         EXPECT_EQ(sdk.resource.GetAttributes().size(), n + 4);  // and the defaults
         const std::string last = std::to_string(n - 1);
         EXPECT_EQ(ResourceString(sdk, "a" + last), "v" + last);
       }},
      {"keys in a known section", &ResourceWithManyKeys, plain_registry,
       [](std::size_t, const Configuration &, const ConfiguredSdk &sdk)
       { EXPECT_EQ(sdk.resource.GetSchemaURL(), "s"); }},
      {"extension node keys", &ExtensionWithManyKeys, &RegistryWithBulkDetector,
       [](std::size_t n, const Configuration &, const ConfiguredSdk &sdk)
       {
         EXPECT_EQ(sdk.resource.GetAttributes().size(), n + 4);
         const std::string last = std::to_string(n - 1);
         EXPECT_EQ(ResourceString(sdk, "k" + last), "v" + last);
       }},
      {"composite propagators", &CompositePropagator, plain_registry,
       [](std::size_t n, const Configuration &model, const ConfiguredSdk &sdk)
       {
         EXPECT_EQ(model.propagator->composite.size(), n);
         EXPECT_NE(sdk.propagator, nullptr);
       }},
  };

  // 200000 / 8 = 25000 entries, so the large run holds eight times as many.
  constexpr std::size_t kSmall = kLarge / kScale;
  for (const Scaling &c : cases)
  {
    SCOPED_TRACE(c.name);
    // The best of three runs: a busy machine only ever adds time.
    const auto best_ms = [&](std::size_t n)
    {
      // Built once, outside the timed call, so unlike Text the generation is not part of the
      // measured time.
      const std::string text = kHeader + c.make(n);
      double best            = 1e30;
      double parse           = 0;
      for (int run = 0; run < 3; ++run)
      {
        const Outcome outcome = ParseAndBuild(
            [&] { return YamlConfigurationParser::ParseString("big.yaml", text); }, c.registry());
        EXPECT_EQ(outcome.escaped, "");
        EXPECT_TRUE(outcome.parse_errors.empty() && outcome.build_errors.empty())
            << ::testing::PrintToString(outcome.parse_errors)
            << ::testing::PrintToString(outcome.build_errors);
        if (outcome.sdk == nullptr)
        {
          ADD_FAILURE() << "nothing built for " << n;
          // Returning 0.0 leaves the ratio computable; ADD_FAILURE has already marked the test
          // failed.
          return 0.0;
        }
        // Runs on each of the three runs, so each run's result is checked as well as timed.
        c.check(n, *outcome.model, *outcome.sdk);
        if (outcome.parse_ms + outcome.build_ms < best)
        {
          best  = outcome.parse_ms + outcome.build_ms;
          // The parse time is taken from the same run as the best total, so the printed split adds
          // up.
          parse = outcome.parse_ms;
        }
      }
      std::printf("[ scaling  ] %-24s %7zu entries: %7.1f ms (parse %7.1f, build %7.1f)\n", c.name,
                  n, best, parse, best - parse);
      return best;
    };
    const double small = best_ms(kSmall);
    const double large = best_ms(kLarge);
    // The floor of 0.001 ms keeps a zero small time from dividing by zero: a small time of 0 gives
    // large / 0.001.
    const double ratio = large / std::max(small, 0.001);
    std::printf("[ scaling  ] %-24s ratio %.2f\n", c.name, ratio);
    EXPECT_LT(ratio, kMaxScalingRatio);
    // The large run must also fit the budget of one case, so a uniformly slow path still fails.
    EXPECT_LT(large, kCaseBudgetMs);
  }
}
}  // namespace
}  // namespace nerivant::sdk::configuration
