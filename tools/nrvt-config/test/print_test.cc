// The print command, end to end.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/document.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document.h"
#include "nerivant/testing/scratch_directory.h"
#include "tool_runner.h"

using namespace nerivant::tools::testing;

namespace
{
namespace config = nerivant::sdk::configuration;
using Json       = nlohmann::ordered_json;

// What a file says, as the document layer reads it (substituted, aliases and
// merges resolved) with every scalar as text: independent of the model and
// of the printer.
Json Tree(const config::DocumentNode &node)
{
  if (node.IsNull())
  {
    return nullptr;
  }
  if (node.num_children() == 0)
  {
    try
    {
      return node.AsString();
    }
    catch (const config::InvalidSchemaException &)  // an empty map or sequence
    {
      return Json::object();
    }
  }
  bool is_map = true;
  try
  {
    node.GetChild(0)->Key();
  }
  catch (const config::InvalidSchemaException &)  // sequence items have no key
  {
    is_map = false;
  }
  Json tree = is_map ? Json::object() : Json::array();
  if (is_map)
  {
    for (auto it = node.begin_properties(); it != node.end_properties(); ++it)
    {
      tree[it.Name()] = Tree(*it.Value());
    }
  }
  else
  {
    for (auto it = node.begin(); it != node.end(); ++it)
    {
      tree.push_back(Tree(**it));
    }
  }
  return tree;
}

Json ReadTree(const std::string &path)
{
  const std::unique_ptr<config::Document> document =
      config::YamlDocument::Parse(path, ReadFile(path));
  if (!document)
  {
    ADD_FAILURE() << path << " is not YAML";
    return nullptr;
  }
  return Tree(*document->GetRootNode());
}

bool SameNumber(const std::string &a, const std::string &b)
{
  char *a_end       = nullptr;
  char *b_end       = nullptr;
  const double an   = std::strtod(a.c_str(), &a_end);
  const double bn   = std::strtod(b.c_str(), &b_end);
  const bool parsed = !a.empty() && !b.empty() && *a_end == '\0' && *b_end == '\0';
  return parsed && an == bn;
}

// The first place where `printed` no longer says what `written` says, if
// any: every key must be there with a value that keeps the written one,
// lists item for item in any order (attributes come out sorted by name),
// scalars as the same text or the same number ("1" is printed "1.0" where a
// double is read). A written null (a component without settings) is kept
// by anything.
std::optional<std::string> Lost(const Json &written, const Json &printed, const std::string &path)
{
  if (written.is_null())
  {
    return std::nullopt;
  }
  if (written.is_object())
  {
    if (!printed.is_object())
    {
      return path;
    }
    for (const auto &[key, value] : written.items())
    {
      if (!printed.contains(key))
      {
        return path + "/" + key;
      }
      if (auto lost = Lost(value, printed.at(key), path + "/" + key))
      {
        return lost;
      }
    }
    return std::nullopt;
  }
  if (written.is_array())
  {
    if (!printed.is_array() || printed.size() != written.size())
    {
      return path;
    }
    for (std::size_t i = 0; i < written.size(); ++i)
    {
      if (std::none_of(printed.begin(), printed.end(),
                       [&](const Json &item) { return !Lost(written[i], item, path); }))
      {
        // Told against the item at the same place, its likely counterpart.
        const std::string item_path = path + "/" + std::to_string(i);
        return Lost(written[i], printed[i], item_path).value_or(item_path);
      }
    }
    return std::nullopt;
  }
  const std::string text = written.get<std::string>();
  if (printed.is_string() &&
      (printed.get<std::string>() == text || SameNumber(text, printed.get<std::string>())))
  {
    return std::nullopt;
  }
  return path + ": " + text + " became " + printed.dump();
}

// Each test writes its files into a directory of its own.
class NrvtConfigPrintTest : public ::testing::Test
{
protected:
  std::string WriteFile(const std::string &name, const std::string &content) const
  {
    return scratch.Write(name, content);
  }

  nerivant::testing::ScratchDirectory scratch;
};
}  // namespace

TEST_F(NrvtConfigPrintTest, ExamplesReadBackTheSameInBothFormatsAndLoseNothing)
{
  std::vector<std::filesystem::path> examples;
  for (const auto &entry : std::filesystem::directory_iterator(NERIVANT_EXAMPLES_DIR))
  {
    if (entry.path().extension() == ".yaml")
    {
      examples.push_back(entry.path());
    }
  }
  std::sort(examples.begin(), examples.end());
  ASSERT_FALSE(examples.empty());

  for (const auto &example : examples)
  {
    SCOPED_TRACE(example.filename().string());
    const std::string stem = example.stem().string();
    const auto yaml        = RunTool("print --show-secrets " + example.string());
    ASSERT_EQ(yaml.exit_code, 0) << yaml.err;
    EXPECT_EQ(yaml.err, "");
    const std::string printed = WriteFile("print_" + stem + ".printed.yaml", yaml.out);

    // Read back, it is the same configuration: printing it again changes nothing.
    EXPECT_EQ(RunTool("print --show-secrets " + printed).out, yaml.out);
    // Every key printed is one the parser reads, in the file's format...
    const auto validate = RunTool("validate --no-build " + printed);
    EXPECT_EQ(validate.exit_code, 0);
    EXPECT_EQ(validate.err, "");
    // ...and all that the example says is still said.
    if (const auto lost = Lost(ReadTree(example.string()), ReadTree(printed), ""))
    {
      ADD_FAILURE() << "lost in printing: " << *lost;
    }

    // The JSON form is JSON, and holds the same configuration.
    const auto json = RunTool("print --show-secrets --format json " + example.string());
    ASSERT_EQ(json.exit_code, 0) << json.err;
    EXPECT_TRUE(Json::accept(json.out)) << json.out;
    EXPECT_EQ(
        RunTool("print --show-secrets " + WriteFile("print_" + stem + ".printed.json", json.out))
            .out,
        yaml.out);
  }
}

TEST_F(NrvtConfigPrintTest, ShowsDefaultsSubstitutedValuesAndTheKeysOfTheFileFormat)
{
  const std::string path = WriteFile(
      "print_effective.yaml",
      "file_format: \"1.0\"\n"
      "log_level: ${NRVT_PRINT_TEST_LEVEL:-warn}\n"
      "resource:\n"
      "  attributes:\n"
      "    - {name: version, value: \"1.0\"}\n"
      "    - {name: dropped, value: \"\"}\n"
      "tracer_provider:\n"
      "  processors:\n"
      "    - batch:\n"
      "        max_export_batch_size/development: 10\n"
      "        exporter:\n"
      "          nwp_http:\n"
      "            endpoint: ${NRVT_PRINT_TEST_ENDPOINT:-http://localhost:4318}/v1/traces\n"
      "    - simple:\n"
      "        exporter:\n"
      "          my_exporter: {port: 4317, \"on\": yes, nothing: , empty: {}, text: \"\"}\n"
      "meter_provider:\n"
      "  readers:\n"
      "    - pull:\n"
      "        exporter:\n"
      "          prometheus/development:\n"
      "            without_scope_info: true\n"
      "            scope_info_enabled: true\n");
  const auto run = RunTool("print " + path, "NRVT_PRINT_TEST_ENDPOINT=https://collector:4318");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  // The batch size has no key in format 1.0, and the Prometheus switches are
  // spelled negatively there. An extension's values are its own to
  // interpret: they stay text, quoted where plain YAML would read otherwise.
  EXPECT_EQ(run.out,
            "file_format: \"1.0\"\n"
            "disabled: false\n"
            "log_level: warn\n"
            "resource:\n"
            "  schema_url: \"\"\n"
            "  attributes_list: \"\"\n"
            "  attributes:\n"
            "  - name: version\n"
            "    value: \"1.0\"\n"
            "    type: string\n"
            "tracer_provider:\n"
            "  processors:\n"
            "  - batch:\n"
            "      schedule_delay: 5000\n"
            "      export_timeout: 30000\n"
            "      max_queue_size: 2048\n"
            "      exporter:\n"
            "        nwp_http:\n"
            "          endpoint: https://collector:4318/v1/traces\n"
            "          headers_list: \"\"\n"
            "          compression: \"\"\n"
            "          timeout: 10000\n"
            "          encoding: protobuf\n"
            "  - simple:\n"
            "      exporter:\n"
            "        my_exporter:\n"
            "          port: \"4317\"\n"
            "          \"on\": \"yes\"\n"
            "          nothing:\n"
            "          empty: {}\n"
            "          text: \"\"\n"
            "  sampler:\n"
            "    parent_based:\n"
            "      root:\n"
            "        always_on:\n"
            "meter_provider:\n"
            "  readers:\n"
            "  - pull:\n"
            "      exporter:\n"
            "        prometheus/development:\n"
            "          host: localhost\n"
            "          port: 9464\n"
            "          without_scope_info: true\n"
            "          without_target_info: false\n"
            "          translation_strategy: underscore_escaping_with_suffixes\n"
            "      producers: []\n"
            "  views: []\n"
            "  exemplar_filter: trace_based\n");

  // JSON has the same values, typed where the model knows the type.
  const auto json = RunTool("print --format json " + path);
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const Json effective = Json::parse(json.out);
  const Json &batch    = effective["tracer_provider"]["processors"][0]["batch"];
  EXPECT_EQ(batch["schedule_delay"], 5000);
  EXPECT_EQ(batch["exporter"]["nwp_http"]["endpoint"], "http://localhost:4318/v1/traces");
  EXPECT_EQ(effective["tracer_provider"]["processors"][1]["simple"]["exporter"]["my_exporter"],
            Json::parse(R"({"port": "4317", "on": "yes", "nothing": null, "empty": {},
                            "text": ""})"));
  EXPECT_EQ(effective["meter_provider"]["readers"][0]["pull"]["exporter"]["prometheus/development"]
                     ["without_scope_info"],
            true);
}

TEST_F(NrvtConfigPrintTest, ProblemsGoToStandardErrorWithTheirPlace)
{
  const std::string missing = scratch / "print_no_such_file.yaml";
  const auto unreadable     = RunTool("print " + missing);
  EXPECT_EQ(unreadable.exit_code, 2);
  EXPECT_EQ(unreadable.err, missing + ": error: cannot read the file: No such file or directory\n");
  EXPECT_EQ(unreadable.out, "");

  const std::string invalid =
      WriteFile("print_invalid.yaml", "file_format: \"1.1\"\nlog_level: loud\n");
  const auto schema = RunTool("print --format json " + invalid);
  EXPECT_EQ(schema.exit_code, 1);
  EXPECT_EQ(schema.err, invalid + ":2:12: error: Illegal SeverityNumber: loud\n");
  EXPECT_EQ(schema.out, "");

  // An extension's value is substituted only when it is read, which
  // printing does.
  const std::string unsubstitutable =
      WriteFile("print_unsubstitutable.yaml",
                "file_format: \"1.1\"\n"
                "tracer_provider:\n"
                "  processors: [{simple: {exporter: {my_exporter: {url: \"${1}\"}}}}]\n");
  const auto substitution = RunTool("print " + unsubstitutable);
  EXPECT_EQ(substitution.exit_code, 1);
  EXPECT_EQ(substitution.err,
            unsubstitutable + ":3:56: error: Illegal substitution expression: ${1}\n");
  EXPECT_EQ(substitution.out, "");
}

// Header values are usually credentials, often substituted from the
// environment: printed output must not leak them into logs.
TEST_F(NrvtConfigPrintTest, HeaderValuesAreRedactedUnlessAskedFor)
{
  const std::string path =
      WriteFile("secrets.yaml",
                "file_format: \"1.1\"\n"
                "tracer_provider:\n"
                "  processors:\n"
                "    - simple:\n"
                "        exporter:\n"
                "          nwp_grpc:\n"
                "            endpoint: http://collector:4317\n"
                "            headers: [{name: api-key, value: \"${NRVT_PRINT_TEST_KEY}\"}]\n"
                "            headers_list: \"tenant=t1,token=${NRVT_PRINT_TEST_KEY},bare\"\n");
  const std::string environment = "NRVT_PRINT_TEST_KEY=s3cr3t";

  const auto yaml = RunTool("print " + path, environment);
  ASSERT_EQ(yaml.exit_code, 0) << yaml.err;
  EXPECT_EQ(yaml.out.find("s3cr3t"), std::string::npos) << yaml.out;
  EXPECT_NE(yaml.out.find("- name: api-key\n            value: <redacted>\n"), std::string::npos)
      << yaml.out;
  EXPECT_NE(yaml.out.find("headers_list: tenant=<redacted>,token=<redacted>,bare\n"),
            std::string::npos)
      << yaml.out;

  const auto json = RunTool("print --format json " + path, environment);
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out.find("s3cr3t"), std::string::npos) << json.out;
  const Json redacted = Json::parse(json.out);
  const Json &exporter =
      redacted["tracer_provider"]["processors"][0]["simple"]["exporter"]["nwp_grpc"];
  EXPECT_EQ(exporter["headers"], Json::parse(R"([{"name": "api-key", "value": "<redacted>"}])"));

  const auto shown = RunTool("print --show-secrets --format json " + path, environment);
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  const Json in_clear = Json::parse(shown.out);
  const Json &clear =
      in_clear["tracer_provider"]["processors"][0]["simple"]["exporter"]["nwp_grpc"];
  EXPECT_EQ(clear["headers"][0]["value"], "s3cr3t");
  EXPECT_EQ(clear["headers_list"], "tenant=t1,token=s3cr3t,bare");
}

// Like validate, print falls back to $NRVT_CONFIG_FILE and ./config.yaml.
TEST_F(NrvtConfigPrintTest, WithoutFileReadsTheFileTheLibraryWould)
{
  const std::string named     = WriteFile("named.yaml", "file_format: \"1.1\"\nlog_level: warn\n");
  const auto from_environment = RunTool("print", "NRVT_CONFIG_FILE=" + named);
  EXPECT_EQ(from_environment.exit_code, 0) << from_environment.err;
  EXPECT_NE(from_environment.out.find("log_level: warn\n"), std::string::npos);

  WriteFile("config.yaml", "file_format: \"1.1\"\nlog_level: error\n");
  const auto from_directory = RunTool("print", "cd " + scratch.path() + " && NRVT_CONFIG_FILE=");
  EXPECT_EQ(from_directory.exit_code, 0) << from_directory.err;
  EXPECT_NE(from_directory.out.find("log_level: error\n"), std::string::npos);
}

// A substituted value is printed as it came out; if it holds "${", reading
// the printed file would substitute it once more, so print says so.
TEST_F(NrvtConfigPrintTest, WarnsWhenAPrintedValueWouldBeSubstitutedAgain)
{
  const std::string path = WriteFile("again.yaml",
                                     "file_format: \"1.1\"\n"
                                     "resource:\n"
                                     "  schema_url: ${NRVT_PRINT_TEST_URL}\n"
                                     "  attributes: [{name: plain, value: text}]\n");
  const auto run         = RunTool("print " + path, "NRVT_PRINT_TEST_URL='https://x/${HOME}'");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("schema_url: https://x/${HOME}\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, path +
                         ": warning: the value of resource.schema_url contains \"${\" after "
                         "substitution: reading the printed configuration substitutes it "
                         "again\n");

  EXPECT_EQ(RunTool("print " + path, "NRVT_PRINT_TEST_URL=https://x").err, "");
}
