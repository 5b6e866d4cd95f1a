// The root keys and the records every signal shares, read from YAML texts.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <variant>

#include "nerivant/testing/scratch_directory.h"
#include "parse_helpers.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;

namespace
{
}  // namespace

// Each case puts one raw value after "file_format: " and expects either a model with no errors, or
// a null model with exactly one error compared through Brief. "1.0", "1.1", an unquoted 1.0.5 and
// values with spaces are accepted. Minor 2 is refused with both numbers. Any major other than 1 is
// refused with only the major. A bare "1" or a word is invalid, and an empty string gets its own
// message.
TEST(ConfigurationParserTest, FileFormat)
{
  // One table row: the YAML text for the value, and the expected brief error.
  struct Case
  {
    std::string text;
    std::string error;  // empty: accepted
  };
  // The two 2^32-sized rows check range, not wrap-around: 4294967297 is 2^32 + 1, which a 32-bit
  // counter would reduce to 1. The major row would then read as 1.0, and 4294967296 as minor 0, so
  // both must be reported as invalid.
  const Case cases[] = {
      {"\"1.0\"", ""},
      {"\"1.1\"", ""},
      {"1.0.5", ""},
      {"\" 1.1\"", ""},
      {"\"1.2\"", "1:1 Unsupported file_format, major = 1, minor = 2"},
      {"\"2.0\"", "1:1 Unsupported file_format, major = 2"},
      {"\"0.3\"", "1:1 Unsupported file_format, major = 0"},
      {"\"1\"", "1:1 Invalid file_format"},
      {"\"4294967297.0\"", "1:1 Invalid file_format"},  // never wrapped into 1.0
      {"\"1.4294967296\"", "1:1 Invalid file_format"},
      {"\"1. 1\"", ""},
      {"one", "1:1 Invalid file_format"},
      {"\"\"", "1:1 Yaml: string value is empty: file_format"},
  };
  for (const auto &c : cases)
  {
    // All rows share the assertions below, so the trace names the failing value in the test
    // output.
    SCOPED_TRACE(c.text);
    const Parsed parsed = ParseText("file_format: " + c.text + "\n");
    if (c.error.empty())
    {
      // The first error is streamed so that a wrongly refused value shows its reason. ASSERT ends
      // the whole test here, not just this row.
      ASSERT_NE(parsed.model, nullptr) << (parsed.errors.empty() ? "" : parsed.errors[0]);
      EXPECT_TRUE(parsed.errors.empty());
    }
    else
    {
      EXPECT_EQ(parsed.model, nullptr);
      // The size is asserted before errors[0] is indexed, so an empty list cannot be read past its
      // end.
      ASSERT_EQ(parsed.errors.size(), 1u);
      EXPECT_EQ(Brief(parsed.errors[0]), c.error);
    }
  }
}

// A header plus an unknown root key still parses without error, so unknown keys are ignored. Every
// optional section stays null, disabled is false and log_level is info. The model keeps its
// document, and the only log line is one Debug line naming the format from kHeader.
TEST(ConfigurationParserTest, RootDefaultsAndKeys)
{
  const Parsed minimal = ParseText(kHeader + "unknown_root_key: {whatever: 1}\n");
  ASSERT_NE(minimal.model, nullptr);
  const Configuration &config = *minimal.model;
  EXPECT_EQ(config.file_format, "1.1");
  EXPECT_FALSE(config.disabled);
  EXPECT_EQ(config.log_level, SeverityNumber::info);
  EXPECT_EQ(config.attribute_limits, nullptr);
  EXPECT_EQ(config.logger_provider, nullptr);
  EXPECT_EQ(config.meter_provider, nullptr);
  EXPECT_EQ(config.propagator, nullptr);
  EXPECT_EQ(config.tracer_provider, nullptr);
  EXPECT_EQ(config.resource, nullptr);
  EXPECT_EQ(config.distribution, nullptr);
  EXPECT_NE(config.document, nullptr);
  EXPECT_TRUE(minimal.errors.empty());
  EXPECT_EQ(minimal.lines,
            std::vector<std::string>{"Debug: [Config Parser] Parsing file with file_format: 1.1"});

  // This text sets each root scalar. Here "~" is YAML null and leaves attribute_count_limit empty
  // instead of zero. instrumentation/development is accepted but produces a Warning as the last
  // log line.
  const Parsed set = ParseText(kHeader +
                               "disabled: true\n"
                               "log_level: fatal4\n"
                               "attribute_limits: {attribute_value_length_limit: 4096, "
                               "attribute_count_limit: ~}\n"
                               "instrumentation/development: {general: {}}\n");
  ASSERT_NE(set.model, nullptr);
  EXPECT_TRUE(set.model->disabled);
  EXPECT_EQ(set.model->log_level, SeverityNumber::fatal4);
  ASSERT_NE(set.model->attribute_limits, nullptr);
  EXPECT_EQ(set.model->attribute_limits->attribute_value_length_limit, 4096u);
  EXPECT_FALSE(set.model->attribute_limits->attribute_count_limit.has_value());
  EXPECT_EQ(set.lines.back(),
            "Warning: [Config Parser] instrumentation/development is not yet supported, ignoring");
}

// The names are listed in enum order, so each array index equals the numeric SeverityNumber: trace
// is 0, info is 8, fatal4 is 23.
TEST(ConfigurationParserTest, SeverityNames)
{
  const char *names[] = {"trace",  "trace2", "trace3", "trace4", "debug",  "debug2",
                         "debug3", "debug4", "info",   "info2",  "info3",  "info4",
                         "warn",   "warn2",  "warn3",  "warn4",  "error",  "error2",
                         "error3", "error4", "fatal",  "fatal2", "fatal3", "fatal4"};
  // The bound 24 is the length of names; every name must map to its own index.
  for (int value = 0; value < 24; ++value)
  {
    const Parsed parsed = ParseText(kHeader + "log_level: " + names[value] + "\n");
    ASSERT_NE(parsed.model, nullptr) << names[value];
    EXPECT_EQ(static_cast<int>(parsed.model->log_level), value) << names[value];
  }
}

// Each composite entry is a one-key map whose key is kept and whose value is dropped, as with
// baggage's {ignored: 1}. Repeats stay in order. composite_list is stored verbatim: it is not
// split, and the spaces and empty items are kept.
TEST(ConfigurationParserTest, Propagator)
{
  const Parsed parsed = ParseText(kHeader +
                                  "propagator:\n"
                                  "  composite:\n"
                                  "    - tracecontext:\n"
                                  "    - baggage: {ignored: 1}\n"
                                  "    - tracecontext:\n"
                                  "  composite_list: \"b3, jaeger,,\"\n");
  ASSERT_NE(parsed.model, nullptr);
  EXPECT_EQ(parsed.model->propagator->composite,
            (std::vector<std::string>{"tracecontext", "baggage", "tracecontext"}));
  EXPECT_EQ(parsed.model->propagator->composite_list, "b3, jaeger,,");

  // An empty propagator map still gives a non-null propagator, with no children and an empty list
  // string.
  const Parsed empty = ParseText(kHeader + "propagator: {}\n");
  ASSERT_NE(empty.model, nullptr);
  EXPECT_TRUE(empty.model->propagator->composite.empty());
  EXPECT_EQ(empty.model->propagator->composite_list, "");
}

TEST(ConfigurationParserTest, ResourceAttributesOfEveryType)
{
  ::setenv("NRVT_PARSER_TEST_SERVICE", "checkout", 1);
  // Fourteen list items cover each attribute type. They also cover the null and empty values that
  // are skipped and a repeated name, "untyped".
  const Parsed parsed =
      ParseText(kHeader +
                "resource:\n"
                "  schema_url: https://example.com/schema\n"
                "  attributes_list: \"a=1,b=%20\"\n"
                "  attributes:\n"
                "    - {name: service.name, value: \"${NRVT_PARSER_TEST_SERVICE}\"}\n"
                "    - {name: untyped, value: 42}\n"
                "    - {name: quoted_null, value: \"null\"}\n"
                "    - {name: b, value: true, type: bool}\n"
                "    - {name: i, value: -7, type: int}\n"
                "    - {name: d, value: 0.25, type: double}\n"
                "    - {name: sa, value: [x, \"\"], type: string_array}\n"
                "    - {name: ba, value: [true, false], type: bool_array}\n"
                "    - {name: ia, value: [-9223372036854775808, 9223372036854775807, -1, 2],\n"
                "       type: int_array}\n"
                "    - {name: da, value: [1.5], type: double_array}\n"
                "    - {name: scalar_as_array, value: 3, type: int_array}\n"
                "    - {name: skipped_null, value: }\n"
                "    - {name: skipped_empty, value: \"\"}\n"
                "    - {name: untyped, value: second}\n");
  ASSERT_NE(parsed.model, nullptr) << parsed.errors[0];
  const ResourceConfiguration &resource = *parsed.model->resource;
  EXPECT_EQ(resource.schema_url, "https://example.com/schema");
  EXPECT_EQ(resource.attributes_list, "a=1,b=%20");
  EXPECT_EQ(resource.detection, nullptr);
  const auto &kv = resource.attributes->kv_map;
  // 14 items minus the 2 skipped for null or empty values, minus the second "untyped", leaves 11
  // entries.
  EXPECT_EQ(kv.size(), 11u);
  // An entry with no type is a string. The setenv above makes ${NRVT_PARSER_TEST_SERVICE} expand
  // to "checkout".
  EXPECT_EQ(As<StringAttributeValueConfiguration>(kv.at("service.name")).value, "checkout");
  EXPECT_EQ(As<StringAttributeValueConfiguration>(kv.at("untyped")).value, "42");  // first wins
  // A quoted "null" is an ordinary string and is kept, unlike the unquoted empty value that is
  // skipped.
  EXPECT_EQ(As<StringAttributeValueConfiguration>(kv.at("quoted_null")).value, "null");
  EXPECT_TRUE(As<BooleanAttributeValueConfiguration>(kv.at("b")).value);
  EXPECT_EQ(As<DoubleAttributeValueConfiguration>(kv.at("d")).value, 0.25);
  EXPECT_EQ(As<StringArrayAttributeValueConfiguration>(kv.at("sa")).value,
            (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(As<BooleanArrayAttributeValueConfiguration>(kv.at("ba")).value,
            (std::vector<bool>{true, false}));
  // int_array accepts the full int64 range. One past either end is refused, as the error table
  // below shows.
  EXPECT_EQ(As<IntegerArrayAttributeValueConfiguration>(kv.at("ia")).value,
            (std::vector<std::int64_t>{INT64_MIN, INT64_MAX, -1, 2}));
  EXPECT_EQ(As<DoubleArrayAttributeValueConfiguration>(kv.at("da")).value,
            (std::vector<double>{1.5}));
  // A scalar given where int_array is expected gives an empty array rather than an error.
  EXPECT_TRUE(As<IntegerArrayAttributeValueConfiguration>(kv.at("scalar_as_array")).value.empty());
  EXPECT_EQ(kv.count("skipped_null") + kv.count("skipped_empty"), 0u);
  EXPECT_EQ(As<IntegerAttributeValueConfiguration>(kv.at("i")).value, -7);

  // The lambda checks the captured log lines for one exact Debug line carrying the "[Config
  // Parser]" prefix.
  const auto debug = [&](const std::string &text)
  {
    return std::find(parsed.lines.begin(), parsed.lines.end(), "Debug: [Config Parser] " + text) !=
           parsed.lines.end();
  };
  // A missing value and an empty string are skipped with different Debug messages.
  EXPECT_TRUE(debug("Skipping attribute 'skipped_null' with null value"));
  EXPECT_TRUE(debug("Skipping attribute 'skipped_empty' with null/empty value"));
}

// Detection keeps the included and excluded lists as written, the empty string included. The four
// known detector keys map to their own types, and the values they are given, such as host's {x:
// 1}, are ignored. Any other key becomes an extension that keeps its name and node. Each
// distribution key becomes one entry, in document order, whatever its node type.
TEST(ConfigurationParserTest, ResourceDetectionAndDistribution)
{
  const Parsed parsed =
      ParseText(kHeader +
                "resource:\n"
                "  detection/development:\n"
                "    attributes: {included: [\"process.*\"], excluded: [a, \"\"]}\n"
                "    detectors:\n"
                "      - container:\n"
                "      - host: {x: 1}\n"
                "      - process:\n"
                "      - service:\n"
                "      - my_detector: {x: \"${NRVT_UNSET_VAR:-7}\"}\n"
                "distribution:\n"
                "  vendor_a: {key: value}\n"
                "  vendor_b: [1, 2]\n");
  ASSERT_NE(parsed.model, nullptr) << parsed.errors[0];
  const ResourceDetectionConfiguration &detection = *parsed.model->resource->detection;
  EXPECT_EQ(detection.attributes->included->string_array, std::vector<std::string>{"process.*"});
  EXPECT_EQ(detection.attributes->excluded->string_array, (std::vector<std::string>{"a", ""}));
  // All five list items produce a detector, in the order written.
  ASSERT_EQ(detection.detectors.size(), 5u);
  EXPECT_NE(dynamic_cast<ContainerResourceDetectorConfiguration *>(detection.detectors[0].get()),
            nullptr);
  EXPECT_NE(dynamic_cast<HostResourceDetectorConfiguration *>(detection.detectors[1].get()),
            nullptr);
  EXPECT_NE(dynamic_cast<ProcessResourceDetectorConfiguration *>(detection.detectors[2].get()),
            nullptr);
  EXPECT_NE(dynamic_cast<ServiceResourceDetectorConfiguration *>(detection.detectors[3].get()),
            nullptr);
  const auto &extension = As<ExtensionResourceDetectorConfiguration>(detection.detectors[4]);
  EXPECT_EQ(extension.name, "my_detector");

  const auto &entries = parsed.model->distribution->entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->name, "vendor_a");
  EXPECT_EQ(entries[1]->name, "vendor_b");

  // Retained nodes stay readable after the parser returned, for as long as
  // the model lives, substitution included.
  Parsed moved;
  // const_cast moves the model out of the const parsed object, so the reads below go through the
  // new owner alone.
  moved.model = std::move(const_cast<Parsed &>(parsed).model);
  const auto &retained =
      As<ExtensionResourceDetectorConfiguration>(moved.model->resource->detection->detectors[4]);
  // NRVT_UNSET_VAR is unset, so "${NRVT_UNSET_VAR:-7}" takes its default, and the retained node
  // reads back 7.
  EXPECT_EQ(retained.node->GetInteger("x", 0), 7u);
  EXPECT_EQ(moved.model->distribution->entries[0]->node->GetString("key", ""), "value");
  // vendor_b was a sequence of two items, and its node still reports both.
  EXPECT_EQ(moved.model->distribution->entries[1]->node->num_children(), 2u);
}

// Each pair is a text and the single brief error expected, with positions given as line:column.
// Booleans accept only literal forms, so "yes" is refused, and severity names are case-sensitive.
// Composite children are numbered from 1. An unset variable in a name expands to empty and is
// refused. Integer overflow is reported at the offending array element. An empty distribution map
// is refused, and a distribution sequence fails with "no key".
TEST(ConfigurationParserTest, SharedRecordErrors)
{
  ExpectErrors({
      {"disabled: true\n", "1:1 Yaml: required node: file_format"},
      {"", "1:1 Yaml: not a map, looking for: file_format"},
      {kHeader + "disabled: yes\n", "1:1 Illegal boolean value: yes"},
      {kHeader + "log_level: INFO\n", "1:1 Illegal SeverityNumber: INFO"},
      {kHeader + "attribute_limits: {attribute_count_limit: -1}\n",
       "2:19 Illegal integer value: -1"},
      {kHeader + "propagator: {composite: [tracecontext, baggage]}\n",
       "2:26 Illegal composite child 1, properties count: 0"},
      {kHeader + "propagator:\n  composite:\n    - tracecontext:\n    - {a: , b: }\n",
       "5:7 Illegal composite child 2, properties count: 2"},
      {kHeader + "resource:\n  attributes:\n    - {name: \"${NRVT_UNSET_VAR}\", value: 1}\n",
       "4:14 Attribute name must not be empty (check for unset env var)"},
      {kHeader + "resource:\n  attributes:\n    - {name: a, value: 1, type: Int}\n",
       "4:5 Illegal attribute type: Int"},
      {kHeader + "resource:\n  attributes:\n    - {name: a, value: [1], type: int}\n",
       "4:24 Yaml: not scalar"},
      {kHeader + "resource:\n  attributes:\n    - {name: a, value: 1.5, type: int}\n",
       "4:24 Illegal integer value: 1.5"},
      {kHeader + "resource:\n  attributes:\n    - {name: a, value: [1, 9223372036854775808], "
                 "type: int_array}\n",
       "4:28 Illegal integer value: 9223372036854775808"},
      {kHeader + "resource:\n  attributes:\n    - {name: a, value: [-9223372036854775809], "
                 "type: int_array}\n",
       "4:25 Illegal integer value: -9223372036854775809"},
      {kHeader + "resource:\n  attributes:\n    - {value: 1}\n", "4:7 Yaml: required node: name"},
      {kHeader + "resource:\n  detection/development:\n    detectors: [{host: , process: }]\n",
       "4:17 Illegal resource detector, properties count: 2"},
      {kHeader + "resource:\n  detection/development:\n    detectors: [host]\n",
       "4:17 Illegal resource detector, properties count: 0"},
      {kHeader + "distribution: {}\n", "2:15 Illegal distribution, 0 entries"},
      {kHeader + "distribution: [a]\n", "2:16 Yaml: no key"},
  });
}

// Both files sit in one directory with different log levels, so the level shows which file was
// read. An explicit path is used as given. With an empty path, NRVT_CONFIG_FILE is used. With
// neither, config.yaml in the working directory is read.
TEST(YamlConfigurationParserTest, ParseFileFallbacks)
{
  const nerivant::testing::ScratchDirectory directory;
  const std::string file = directory.Write("named.yaml", kHeader + "log_level: warn\n");
  directory.Write("config.yaml", kHeader + "log_level: error\n");

  ::unsetenv("NRVT_CONFIG_FILE");
  auto named = YamlConfigurationParser::ParseFile(file);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->log_level, SeverityNumber::warn);

  ::setenv("NRVT_CONFIG_FILE", file.c_str(), 1);
  // The variable is removed right after this call so the next case falls through to the working
  // directory.
  auto from_environment = YamlConfigurationParser::ParseFile("");
  ::unsetenv("NRVT_CONFIG_FILE");
  ASSERT_NE(from_environment, nullptr);
  EXPECT_EQ(from_environment->log_level, SeverityNumber::warn);

  // The directory now holds config.yaml (error), so the empty path must pick that file, not
  // named.yaml.
  const nerivant::testing::ScopedWorkingDirectory inside(directory.path());
  auto from_working_directory = YamlConfigurationParser::ParseFile("");
  ASSERT_NE(from_working_directory, nullptr);
  EXPECT_EQ(from_working_directory->log_level, SeverityNumber::error);
}

// Only a regular file of at most 64 MiB is read; anything else is refused
// at once with the same Error line, and a Debug line giving the reason.
TEST(YamlConfigurationParserTest, ParseFileRefusesWhatIsNotASmallRegularFile)
{
  const nerivant::testing::ScratchDirectory directory;
  const std::string fifo = directory / "fifo.yaml";
  // The FIFO has no writer, so an ordinary blocking open for reading would wait indefinitely.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string sparse = directory / "sparse.yaml";
  {
    std::ofstream(sparse) << kHeader;
    // truncate grows the file to 64 MiB + 1 = 67108865 bytes without writing data, one byte past
    // the limit. The temporary ofstream is destroyed at the end of its statement, so the header is
    // on disk first.
    ASSERT_EQ(::truncate(sparse.c_str(), 64 * 1024 * 1024 + 1), 0);
  }
  const struct
  {
    std::string file;
    std::string reason;
  } cases[] = {
      {directory / "missing.yaml", "No such file or directory"},
      {directory.path(), "a directory, not a regular file"},
      {fifo, "not a regular file"},  // no writer: opening must not wait for one
      {"/dev/null", "not a regular file"},
      {sparse, "larger than 64 MiB"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.file);
    // A fresh capture for each case keeps one case's log lines from leaking into the next case's
    // expectations.
    LogCapture capture;
    // ParseFile runs on its own thread so that a blocking open on the FIFO shows up as a timeout
    // instead of hanging the test.
    auto parsed = std::async(
        std::launch::async, [&c] { return YamlConfigurationParser::ParseFile(c.file) == nullptr; });
    if (parsed.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
      // ADD_FAILURE records the failure without returning, so the code below still unblocks the
      // thread and get() can finish.
      ADD_FAILURE() << "ParseFile blocked";
      // Let the blocked open return, so the test can end.
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    // get() waits for the thread and is true only when ParseFile returned null.
    EXPECT_TRUE(parsed.get());
    // Every refusal logs the same Error line, while the Debug line carries the cause.
    EXPECT_EQ(capture.Lines(LogCapture::LogLevel::Error),
              std::vector<std::string>{"Failed to open yaml file <" + c.file + ">."});
    EXPECT_EQ(capture.Lines(LogCapture::LogLevel::Debug),
              std::vector<std::string>{"[Yaml Configuration Parser] " + c.file + ": " + c.reason});
  }
}

TEST(YamlConfigurationParserTest, ErrorLineNamesTheSource)
{
  LogCapture capture;
  // ParseString takes a label instead of a path, and the error line opens with that label in angle
  // brackets, followed by the position.
  EXPECT_EQ(YamlConfigurationParser::ParseString("label", "a: 1\n"), nullptr);
  EXPECT_EQ(capture.Lines(LogCapture::LogLevel::Error),
            std::vector<std::string>{"<label>:1[1](0): Yaml: required node: file_format"});
  // Named as in the repository, wherever the library was built.
  EXPECT_EQ(capture.Files().back(), "sdk/src/configuration/yaml_configuration_parser");
}
