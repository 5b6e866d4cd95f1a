// The validate command and the command line, end to end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "nerivant/testing/scratch_directory.h"
#include "tool_runner.h"

using namespace nerivant::tools::testing;

namespace
{
const std::string kHeader    = "file_format: \"1.1\"\n";
const std::string kProcessor = kHeader +
                               "tracer_provider:\n"
                               "  processors:\n"
                               "    - batch:\n";

// Each test writes its files into a directory of its own.
class NrvtConfigValidateTest : public ::testing::Test
{
protected:
  // Returns the path the scratch directory gives the file; that path is passed to the tool, which
  // prints it in front of each diagnostic.
  std::string WriteFile(const std::string &name, const std::string &content) const
  {
    return scratch.Write(name, content);
  }

  // What `validate` writes to stderr for `content`, with the file's path
  // removed from the front of each line.
  ToolRun Validate(const std::string &content, const std::string &options = "") const
  {
    // The name is fixed, so each call within a test overwrites the same file. The cases of one
    // test run one after another, so none sees another's content.
    const std::string path = WriteFile("check.yaml", content);
    // Options go straight before the path, so a non-empty value must end with a space, as
    // "--no-build " does.
    ToolRun run            = RunTool("validate " + options + path);
    // Each line is left starting at ":line:column", so the expectations hold wherever the scratch
    // directory is.
    run.err                = WithoutPath(run.err, path);
    return run;
  }

  nerivant::testing::ScratchDirectory scratch;
};

// The expected text is compared whole, so it fixes the number, order and exact wording of the
// lines.
struct DiagnosticCase
{
  std::string content;
  std::string diagnostics;  // stderr, each line without the path in front
};
}  // namespace

TEST_F(NrvtConfigValidateTest, ErrorsNameFileLineAndColumn)
{
  // Each case must fail with exit code 1, the exact stderr and no "ok" on stdout. In the
  // flow-sequence case the '[' opens at 3:15 and the parser stops at 4:4, the ':' of "b: c". The
  // substitution case names an unset variable, so the default "yes" is used, and it is not read as
  // a boolean.
  const DiagnosticCase cases[] = {
      {kProcessor + "        exporter:\n          nwp_http: {timeout: 5}\n",
       ":6:21: error: Yaml: required node: endpoint\n"},
      {kHeader + "resource:\n  attributes: [a\n  b: c\n",
       ":4:4: error: did not find expected ',' or ']' (while parsing a flow sequence started at "
       "line 3, column 15)\n"},
      {"resource: {}\n", ":1:1: error: Yaml: required node: file_format\n"},
      // A named value that cannot be read is shown where it is written, not
      // at the map that holds it; the message stays the library's.
      {kHeader + "log_level: verbose\n", ":2:12: error: Illegal SeverityNumber: verbose\n"},
      {kHeader + "disabled: \"${NRVT_VALIDATE_TEST_UNSET:-yes}\"\n",
       ":2:11: error: Illegal boolean value: yes\n"},
      {kHeader + "resource: {schema_url: \"${1}\"}\n",
       ":2:24: error: Illegal substitution expression: ${1}\n"},
      {kProcessor + "        exporter: {nwp_http: {endpoint: \"\"}}\n",
       ":5:41: error: Yaml: string value is empty: endpoint\n"},
      // An error raised at a map after one of its values was read stays at
      // the map.
      {kHeader + "meter_provider:\n  readers:\n    - periodic: {interval: 5}\n",
       ":4:17: error: Yaml: required node: exporter\n"},
      // Where the fix is not obvious, a note shows the accepted form.
      {kHeader + "propagator: {composite: [tracecontext]}\n",
       ":2:26: error: Illegal composite child 1, properties count: 0\n"
       ":2:26: note: each composite item is a map with the propagator's name as its only key, "
       "as in '- tracecontext:'\n"},
  };
  for (const auto &c : cases)
  {
    // All cases share one test, so the content is attached to any failure to tell which case it
    // was.
    SCOPED_TRACE(c.content);
    const ToolRun run = Validate(c.content);
    // 1 is the code for an invalid file; 2 is kept for one that cannot be read.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.diagnostics);
    EXPECT_EQ(run.out, "");
  }
}

// Only keys of the known structure are checked. The contents of my_exporter, my_detector and
// distribution's vendor raise nothing, while console's 'colour' does because console has known
// keys.
TEST_F(NrvtConfigValidateTest, UnknownKeysAreWarningsWithSuggestions)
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
  // Parse warnings alone: the extensions above have no builder.
  const ToolRun run = RunTool("validate --no-build " + path);
  // Warnings alone leave the exit code at 0, and the file is still reported ok on stdout.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, path + ": ok\n");
  // Lines come in file order, each with the full path, since this run does not go through
  // Validate.
  EXPECT_EQ(run.err,
            path +
                ":5:9: warning: unknown key 'schedule_dealy' (did you mean 'schedule_delay'?)\n" +
                path + ":7:21: warning: unknown key 'colour'\n" + path +
                ":14:3: warning: unknown key 'atributes' (did you mean 'attributes'?)\n" + path +
                ":17:1: warning: unknown key 'meter_provder' (did you mean 'meter_provider'?)\n");

  // --strict turns each warning into an error, giving exit code 1 and no "ok" line.
  const ToolRun strict = RunTool("validate --strict " + path);
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_NE(strict.err.find(":5:9: error: unknown key 'schedule_dealy'"), std::string::npos);
  EXPECT_EQ(strict.out, "");
}

// A key is reported once where it is written, however often anchors, aliases
// and merge keys reuse it; a repeated key is a duplicate (the first copy is
// the one read), not an unknown key. Suggestions stop at a third of the
// key's length (at least 2 edits), counting a swap of neighbours as one.
TEST_F(NrvtConfigValidateTest, RepeatedAndMisspelledKeys)
{
  const ToolRun run = Validate(kHeader +
                               "disabled: false\n"
                               "disabled: true\n"
                               "tracer_provider:\n"
                               "  processors:\n"
                               "    - batch: &batch\n"
                               "        schedule_delay: 1\n"
                               "        schedule_delay: 2\n"
                               "        max_qeueu_size: 5\n"
                               "        mqx_qXeXe_sizx: 5\n"
                               "        mqx_qXeXe_sXzx: 5\n"
                               "        exporter: {console: }\n"
                               "    - batch: *batch\n"
                               "    - batch:\n"
                               "        <<: *batch\n"
                               "        schedule_delay: 7\n"
                               "meter_provider:\n"
                               "  readers:\n"
                               "    - periodic:\n"
                               "        inetrvla: 5\n"
                               "        exporter: {console: }\n");
  // Duplicates and unknown keys are warnings only, so the exit code stays 0.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err,
            ":3:1: warning: duplicate key 'disabled': the first one, at 2:1, wins\n"
            ":8:9: warning: duplicate key 'schedule_delay': the first one, at 7:9, wins\n"
            ":9:9: warning: unknown key 'max_qeueu_size' (did you mean 'max_queue_size'?)\n"
            ":10:9: warning: unknown key 'mqx_qXeXe_sizx' (did you mean 'max_queue_size'?)\n"
            ":11:9: warning: unknown key 'mqx_qXeXe_sXzx'\n"
            ":20:9: warning: unknown key 'inetrvla' (did you mean 'interval'?)\n");
}

// Values that parse but cannot be right: warnings at the value at fault
// (or at the map of a value left at its default), errors with --strict.
TEST_F(NrvtConfigValidateTest, ValuesThatCannotBeRightAreWarnings)
{
  const std::string kReaders   = kHeader + "meter_provider:\n  readers:\n";
  // In the periodic case a timeout equal to the interval passes. With no timeout, the default
  // 30000 is compared instead and reported at the interval, 7:28. A missing batch size is taken as
  // its default 512 and compared with max_queue_size 10. Port 65535 passes. Only the first break
  // in boundaries is reported: 2 after 5 gets nothing. All composite_list problems are placed at
  // the string, 4:19, since its names have no place of their own.
  const DiagnosticCase cases[] = {
      {kHeader + "tracer_provider:\n  processors: [{simple: {exporter: {console: }}}]\n"
                 "  sampler:\n    parent_based:\n      local_parent_sampled:\n"
                 "        trace_id_ratio_based: {ratio: 1.5}\n"
                 "      root: {trace_id_ratio_based: {ratio: -0.25}}\n",
       ":7:39: warning: trace_id_ratio_based ratio 1.5 is outside [0, 1]\n"
       ":8:44: warning: trace_id_ratio_based ratio -0.25 is outside [0, 1]\n"},
      {kReaders + "    - periodic: {interval: 0, exporter: {console: }}\n"
                  "    - periodic: {interval: 1000, timeout: 1001, exporter: {console: }}\n"
                  "    - periodic: {interval: 1000, timeout: 1000, exporter: {console: }}\n"
                  "    - periodic: {interval: 1000, exporter: {console: }}\n",
       ":4:28: warning: periodic reader interval is 0: it would export without pause\n"
       ":5:43: warning: periodic reader timeout 1001 is larger than its interval 1000\n"
       ":7:28: warning: periodic reader timeout 30000 (the default) is larger than its interval "
       "1000\n"},
      {kProcessor + "        max_queue_size: 100\n"
                    "        max_export_batch_size/development: 101\n"
                    "        exporter: {console: }\n"
                    "    - batch: {max_queue_size: 100, max_export_batch_size/development: 100,\n"
                    "              exporter: {console: }}\n"
                    "logger_provider:\n"
                    "  processors: [{batch: {max_queue_size: 10, exporter: {console: }}}]\n",
       ":6:44: warning: max_export_batch_size 101 is larger than max_queue_size 100: no batch "
       "can be that large\n"
       ":11:41: warning: max_export_batch_size 512 is larger than max_queue_size 10: no batch "
       "can be that large\n"},
      {kReaders + "    - pull: {exporter: {prometheus/development: {port: 65536}}}\n"
                  "    - pull: {exporter: {prometheus/development: {port: 65535}}}\n",
       ":4:56: warning: port 65536 is outside 0-65535\n"},
      {kReaders + "    - periodic: {exporter: {console: }}\n  views:\n"
                  "    - selector: {instrument_name: a}\n"
                  "      stream: {aggregation: {explicit_bucket_histogram: "
                  "{boundaries: [1, 5, 5, 2]}}}\n"
                  "    - selector: {instrument_name: b}\n"
                  "      stream: {aggregation: {explicit_bucket_histogram: "
                  "{boundaries: [-1, 0, 0.5]}}}\n",
       ":7:77: warning: explicit_bucket_histogram boundaries must increase: 5 follows 5\n"},
      // Wrong shapes, which the parser reads as empty.
      {kHeader + "resource: my-service\n"
                 "propagator: {composite: tracecontext}\n",
       ":2:11: warning: 'resource' is a scalar where a map is expected; read as an empty map\n"
       ":3:25: warning: 'composite' is a scalar where a sequence is expected; read as an empty "
       "sequence\n"},
      {kHeader + "resource:\n  attributes:\n    - {name: a, value: 5, type: int_array}\n"
                 "  detection/development: {attributes: {included: {a: b}}}\n",
       ":4:24: warning: 'value' is a scalar where a sequence is expected; read as an empty "
       "sequence\n"
       ":5:50: warning: 'included' is a map where a sequence is expected; its values are read "
       "as the items\n"},
      // Propagator names the registry does not know from the start.
      {kHeader + "propagator:\n  composite: [{tracecontex: }, {baggage: }, {my_own: }]\n"
                 "  composite_list: \"b3, jaeger,xray,,b3multi\"\n",
       ":3:15: warning: 'tracecontex' is not a standard propagator (did you mean "
       "'tracecontext'?)\n"
       ":3:45: warning: 'my_own' is not a standard propagator\n"
       ":4:19: warning: composite_list name ' jaeger' has blanks around it, so no propagator is "
       "found under it\n"
       ":4:19: warning: 'xray' is not a standard propagator\n"
       ":4:19: warning: composite_list holds an empty name (two commas, or one at an end)\n"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.content);
    // Parse warnings alone: some components above have no builder.
    const ToolRun run = Validate(c.content, "--no-build ");
    // Without --strict these checks only warn, so the exit code stays 0.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, c.diagnostics);

    // The same content runs under --strict: each warning becomes an error, so stderr holds at
    // least one error and no warning.
    const ToolRun strict = Validate(c.content, "--no-build --strict ");
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_EQ(strict.out, "");
    EXPECT_NE(strict.err.find(": error: "), std::string::npos);
    EXPECT_EQ(strict.err.find(": warning: "), std::string::npos);
  }
}

// Building the examples is the run command's test.
TEST_F(NrvtConfigValidateTest, EveryExampleParsesWithoutWarnings)
{
  // Every entry of the directory is validated, whatever its extension.
  for (const auto &entry : std::filesystem::directory_iterator(NERIVANT_EXAMPLES_DIR))
  {
    // --strict makes any warning fail the example.
    const ToolRun run = RunTool("validate --strict --no-build " + entry.path().string());
    EXPECT_EQ(run.exit_code, 0) << entry.path() << "\n" << run.err;
    EXPECT_EQ(run.err, "") << entry.path();
  }
}

TEST_F(NrvtConfigValidateTest, KeepsGoingAndExitsWithTheWorstOutcome)
{
  // Format 1.0 is accepted. Major version 3 is not, which makes that file invalid (exit code 1)
  // rather than unreadable.
  const std::string good    = WriteFile("good.yaml", "file_format: \"1.0\"\n");
  const std::string bad     = WriteFile("bad.yaml", "file_format: \"3.0\"\n");
  // This path is never written, so reading it fails.
  const std::string missing = scratch / "does_not_exist.yaml";

  // The bad file comes first, yet the good one is still checked and reported ok: validation does
  // not stop at the first failure.
  const ToolRun invalid = RunTool("validate " + bad + " " + good);
  EXPECT_EQ(invalid.exit_code, 1);
  EXPECT_EQ(invalid.out, good + ": ok\n");
  EXPECT_EQ(invalid.err, bad + ":1:1: error: Unsupported file_format, major = 3\n");

  // An unreadable file gives 2, which outranks the 1 of the invalid file; diagnostics follow the
  // order of the arguments.
  const ToolRun unreadable = RunTool("validate " + missing + " " + bad + " " + good);
  EXPECT_EQ(unreadable.exit_code, 2);
  EXPECT_EQ(unreadable.err, missing + ": error: cannot read the file: No such file or directory\n" +
                                bad + ":1:1: error: Unsupported file_format, major = 3\n");

  // A directory counts as unreadable, with its own reason in place of the system's message.
  const ToolRun directory = RunTool("validate " + scratch.path());
  EXPECT_EQ(directory.exit_code, 2);
  EXPECT_EQ(directory.err,
            scratch.path() + ": error: cannot read the file: a directory, not a regular file\n");

  // With no file argument the path comes from NRVT_CONFIG_FILE, set here through RunTool's second
  // argument.
  const ToolRun from_environment = RunTool("validate", "NRVT_CONFIG_FILE=" + good);
  EXPECT_EQ(from_environment.exit_code, 0);
  EXPECT_EQ(from_environment.out, good + ": ok\n");
}

TEST(NrvtConfigCommandLineTest, HelpVersionAndUsageErrors)
{
  // Help exits 0 and names both commands on stdout.
  const ToolRun help = RunTool("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("validate"), std::string::npos);
  EXPECT_NE(help.out.find("print"), std::string::npos);

  // Each command's own help mentions FILE, the argument it takes.
  for (const std::string command : {"validate --help", "print --help"})
  {
    const ToolRun run = RunTool(command);
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_NE(run.out.find("FILE"), std::string::npos) << command;
  }

  const ToolRun version = RunTool("--version");
  EXPECT_EQ(version.exit_code, 0);
  // The version output is the build's version text and a newline, nothing else.
  EXPECT_EQ(version.out, std::string(NERIVANT_VERSION_TEXT) + "\n");

  // Usage errors share exit code 2 with unreadable files. The cases are no command, an unknown
  // command, an unknown flag, a second file for print and a format print does not know.
  for (const std::string command : {"", "frobnicate", "validate --no-such-flag",
                                    "print a.yaml b.yaml", "print --format xml x.yaml"})
  {
    EXPECT_EQ(RunTool(command).exit_code, 2) << command;
  }
}
