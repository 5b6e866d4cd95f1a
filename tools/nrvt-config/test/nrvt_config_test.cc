// The validate command and the command line, end to end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool_runner.h"

using namespace nerivant::tools::testing;

namespace
{
const std::string kProcessor =
    "file_format: \"1.1\"\n"
    "tracer_provider:\n"
    "  processors:\n"
    "    - batch:\n";
}  // namespace

TEST(NrvtConfigValidateTest, ErrorsNameFileLineAndColumn)
{
  const struct
  {
    std::string name;
    std::string content;
    std::string diagnostic;  // after "<path>:"
  } cases[] = {
      {"schema.yaml", kProcessor + "        exporter:\n          nwp_http: {timeout: 5}\n",
       "6:21: error: Yaml: required node: endpoint\n"},
      {"syntax.yaml", "file_format: \"1.1\"\nresource:\n  attributes: [a\n  b: c\n",
       "4:4: error: did not find expected ',' or ']' (while parsing a flow sequence started at "
       "line 3, column 15)\n"},
      {"no_format.yaml", "resource: {}\n", "1:1: error: Yaml: required node: file_format\n"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile(c.name, c.content);
    const ToolRun run      = RunTool("validate " + path);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, path + ":" + c.diagnostic);
    EXPECT_EQ(run.out, "");
  }
}

TEST(NrvtConfigValidateTest, UnknownKeysAreWarningsWithSuggestions)
{
  const std::string path =
      WriteFile("typo.yaml", kProcessor +
                                 "        schedule_dealy: 100\n"
                                 "        exporter:\n"
                                 "          console: {colour: true}\n"
                                 "    - simple:\n"
                                 "        exporter:\n"
                                 "          my_exporter: {anything: [1, 2], goes: here}\n"
                                 "resource:\n"
                                 "  detection/development:\n"
                                 "    detectors: [{my_detector: {zone: a}}]\n"
                                 "  atributes: []\n"
                                 "distribution:\n"
                                 "  vendor: {private: settings}\n"
                                 "meter_provder: {}\n");
  const ToolRun run = RunTool("validate " + path);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, path + ": ok\n");
  EXPECT_EQ(run.err,
            path +
                ":5:9: warning: unknown key 'schedule_dealy' (did you mean 'schedule_delay'?)\n" +
                path + ":7:21: warning: unknown key 'colour'\n" + path +
                ":14:3: warning: unknown key 'atributes' (did you mean 'attributes'?)\n" + path +
                ":17:1: warning: unknown key 'meter_provder' (did you mean 'meter_provider'?)\n");

  const ToolRun strict = RunTool("validate --strict " + path);
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_NE(strict.err.find(":5:9: error: unknown key 'schedule_dealy'"), std::string::npos);
  EXPECT_EQ(strict.out, "");
}

TEST(NrvtConfigValidateTest, EveryExampleIsValidWithoutWarnings)
{
  for (const auto &entry : std::filesystem::directory_iterator(NERIVANT_EXAMPLES_DIR))
  {
    const ToolRun run = RunTool("validate --strict " + entry.path().string());
    EXPECT_EQ(run.exit_code, 0) << entry.path() << "\n" << run.err;
    EXPECT_EQ(run.err, "") << entry.path();
  }
}

TEST(NrvtConfigValidateTest, KeepsGoingAndExitsWithTheWorstOutcome)
{
  const std::string good    = WriteFile("good.yaml", "file_format: \"1.0\"\n");
  const std::string bad     = WriteFile("bad.yaml", "file_format: \"3.0\"\n");
  const std::string missing = ::testing::TempDir() + "does_not_exist.yaml";

  const ToolRun invalid = RunTool("validate " + bad + " " + good);
  EXPECT_EQ(invalid.exit_code, 1);
  EXPECT_EQ(invalid.out, good + ": ok\n");
  EXPECT_EQ(invalid.err, bad + ":1:1: error: Unsupported file_format, major = 3\n");

  const ToolRun unreadable = RunTool("validate " + missing + " " + bad + " " + good);
  EXPECT_EQ(unreadable.exit_code, 2);
  EXPECT_EQ(unreadable.err, "nrvt-config: cannot read " + missing + "\n" + bad +
                                ":1:1: error: Unsupported file_format, major = 3\n");

  const ToolRun directory = RunTool("validate " + ::testing::TempDir());
  EXPECT_EQ(directory.exit_code, 2);

  const ToolRun from_environment = RunTool("validate", "NRVT_CONFIG_FILE=" + good);
  EXPECT_EQ(from_environment.exit_code, 0);
  EXPECT_EQ(from_environment.out, good + ": ok\n");
}

TEST(NrvtConfigCommandLineTest, HelpVersionAndUsageErrors)
{
  const ToolRun help = RunTool("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("validate"), std::string::npos);
  EXPECT_NE(help.out.find("print"), std::string::npos);

  for (const std::string command : {"validate --help", "print --help"})
  {
    const ToolRun run = RunTool(command);
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_NE(run.out.find("FILE"), std::string::npos) << command;
  }

  const ToolRun version = RunTool("--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string(NERIVANT_VERSION_TEXT) + "\n");

  for (const std::string command :
       {"", "frobnicate", "validate --no-such-flag", "print", "print --format xml x.yaml"})
  {
    EXPECT_EQ(RunTool(command).exit_code, 2) << command;
  }
}
