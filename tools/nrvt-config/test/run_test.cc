// The run command and the building half of validate, end to end: the
// built tool with shipped exporters, its output and exit codes, and a stop
// by signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "nerivant/testing/scratch_directory.h"
#include "tool_runner.h"

using namespace nerivant::tools::testing;

namespace
{
const std::string kHeader = "file_format: \"1.1\"\n";

// Every signal through batching to the console, with delays so long that
// only the final flush can deliver the spans and log records emitted.
std::string BatchedToConsole(const std::string &metric_interval)
{
  return kHeader +
         "tracer_provider:\n"
         "  processors:\n"
         "    - batch: {schedule_delay: 600000, exporter: {console: }}\n"
         "meter_provider:\n"
         "  readers:\n"
         "    - periodic: {interval: " +
         metric_interval + ", timeout: 50, exporter: {console: }}\n" +
         "logger_provider:\n"
         "  processors:\n"
         "    - batch: {schedule_delay: 600000, exporter: {console: }}\n";
}

std::size_t Count(const std::string &text, const std::string &part)
{
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
  {
    ++count;
  }
  return count;
}

// The figures of the summary line: spans, points, log records, dropped.
struct Summary
{
  unsigned long spans{0}, points{0}, log_records{0}, dropped{0};
  bool found{false};
};

Summary ReadSummary(const std::string &status)
{
  static const std::regex kLine(
      R"((\d+) spans, (\d+) points, (\d+) log records, (\d+) dropped, [0-9.]+ s)");
  std::smatch match;
  Summary summary;
  if (std::regex_search(status, match, kLine))
  {
    summary = {std::stoul(match[1]), std::stoul(match[2]), std::stoul(match[3]),
               std::stoul(match[4]), true};
  }
  return summary;
}

// What the console exporters printed agrees with what the tool emitted:
// one block per span and per log record, nothing lost.
void ExpectEverythingExported(const ToolRun &run)
{
  const Summary summary = ReadSummary(run.err);
  ASSERT_TRUE(summary.found) << run.err;
  EXPECT_GT(summary.spans, 0u);
  EXPECT_EQ(summary.dropped, 0u);
  EXPECT_EQ(Count(run.out, "  span_id       : "), summary.spans);
  for (const char *metric : {"nrvt.requests (counter", "nrvt.requests.active (up_down_counter",
                             "nrvt.request.duration (histogram"})
  {
    EXPECT_NE(run.out.find(std::string("metric: ") + metric), std::string::npos) << metric;
  }
  EXPECT_EQ(Count(run.out, "  severity"), summary.log_records) << run.out.substr(0, 2000);
}

class NrvtConfigRunTest : public ::testing::Test
{
protected:
  nerivant::testing::ScratchDirectory scratch;
};
}  // namespace

TEST_F(NrvtConfigRunTest, EmitsEveryKindOfTelemetryAndFlushesAtTheEnd)
{
  // Metrics every 100 ms, so that the gauge is observed while running.
  const std::string file = scratch.Write("run.yaml", BatchedToConsole("100"));
  const ToolRun run      = RunTool("run --duration 0.5 --rate 40 " + file);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Not a terminal: no live line, one summary.
  EXPECT_EQ(run.err.find('\r'), std::string::npos);
  EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
  ExpectEverythingExported(run);
  for (const char *kind : {"server", "client", "internal"})
  {
    EXPECT_NE(run.out.find(std::string("  kind          : ") + kind), std::string::npos) << kind;
  }
  EXPECT_NE(run.out.find("metric: nrvt.queue.depth (observable_gauge"), std::string::npos);
  EXPECT_NE(run.out.find("status        : error"), std::string::npos);
  EXPECT_NE(run.out.find("cache miss"), std::string::npos);
  for (const char *severity : {"DEBUG", "INFO", "WARN", "ERROR"})
  {
    EXPECT_NE(run.out.find(severity), std::string::npos) << severity;
  }
}

TEST_F(NrvtConfigRunTest, SigtermStopsCleanlyWithNothingLost)
{
  const std::string file = scratch.Write("run.yaml", BatchedToConsole("600000"));
  const std::string out  = scratch / "out";
  const std::string err  = scratch / "err";
  const pid_t child      = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    const std::string command = std::string("exec ") + NRVT_CONFIG_BINARY +
                                " run --duration 0 --rate 50 " + file + " >" + out + " 2>" + err;
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ToolRun run{WEXITSTATUS(status), ReadFile(out), ReadFile(err)};
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("stopped by signal"), std::string::npos) << run.err;
  ExpectEverythingExported(run);
}

TEST_F(NrvtConfigRunTest, BuildFailureIsOnePlacedLine)
{
  const std::string file = scratch.Write(
      "run.yaml", kHeader +
                      "tracer_provider:\n"
                      "  processors:\n"
                      "    - simple: {exporter: {console: }}\n"
                      "    - batch:\n"
                      "        exporter:\n"
                      "          my_exporter: {endpoint: \"http://localhost:4317\"}\n");
  const ToolRun run = RunTool("run --duration 5 " + file);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            file + ":7:24: error: CreateExtensionSpanExporter() no builder for my_exporter\n");
  EXPECT_EQ(run.out, "");

  const ToolRun validate = RunTool("validate " + file);
  EXPECT_EQ(validate.exit_code, 1);
  EXPECT_EQ(validate.err, run.err);
  EXPECT_EQ(validate.out, "");

  const ToolRun parse_only = RunTool("validate --no-build " + file);
  EXPECT_EQ(parse_only.exit_code, 0) << parse_only.err;
  EXPECT_EQ(parse_only.out, file + ": ok\n");
}

// The missing builder is shown at its component, for every signal and for
// extensions; what has no place names the file alone.
TEST_F(NrvtConfigRunTest, MissingBuildersArePlacedInTheFile)
{
  const struct
  {
    std::string content;
    std::string error;
  } cases[] = {
      {kHeader + "meter_provider:\n  readers:\n    - periodic: {exporter: {console: }}\n"
                 "    - periodic:\n        exporter: {my_push: {a: 1}}\n",
       ":6:29: error: No builder for ExtensionPushMetricExporter my_push\n"},
      {kHeader + "logger_provider:\n  processors:\n"
                 "    - batch: {exporter: {my_logs: {endpoint: \"http://h:4318\"}}}\n",
       ":4:35: error: CreateExtensionLogRecordExporter() no builder for my_logs\n"},
      {kHeader + "tracer_provider:\n  processors: [{simple: {exporter: {console: }}}]\n"
                 "  sampler:\n    parent_based:\n      root:\n        my_sampler: {}\n",
       ":7:21: error: CreateExtensionSampler() no builder for my_sampler\n"},
      {kHeader + "propagator:\n  composite: [{tracecontext: }, {xray: }]\n",
       ":3:33: warning: 'xray' is not a standard propagator\n"
       ":3:40: error: CreateTextMapPropagator() no builder for xray\n"},
      {kHeader + "propagator:\n  composite_list: \"tracecontext,xray\"\n",
       ":3:19: warning: 'xray' is not a standard propagator\n"
       ":3:19: error: CreateTextMapPropagator() no builder for xray\n"},
      {kHeader + "resource:\n  detection/development:\n    detectors:\n      - my_detector:\n",
       ":5:21: error: CreateExtensionResourceDetector() no builder for my_detector\n"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.content);
    const std::string file = scratch.Write("placed.yaml", c.content);
    const ToolRun run      = RunTool("validate " + file);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(WithoutPath(run.err, file), c.error);
  }
}

// A dry build shows nothing: the console exporters of a file being
// validated write nothing even when their providers shut down.
TEST_F(NrvtConfigRunTest, ValidateBuildsDryWithoutOutput)
{
  const std::string file = scratch.Write("dry.yaml", BatchedToConsole("600000"));
  const ToolRun run      = RunTool("validate " + file);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, file + ": ok\n");
  EXPECT_EQ(run.err, "");
}

// Every example either runs (and says so when its collector cannot be
// reached), or names the component it cannot build at its place in the file
// (the extensions of the every-key example) or the setting that stops it
// (the production example's TLS files on this machine).
TEST_F(NrvtConfigRunTest, EveryExampleRunsOrSaysWhatIsMissing)
{
  static const std::regex kMissing(
      R"([^:]+(:\d+:\d+)?: error: (Create[A-Za-z]+\(\) no builder for [a-z_]+|Cannot read tls [a-z_]+: .*)\n)");
  for (const auto &entry : std::filesystem::directory_iterator(NERIVANT_EXAMPLES_DIR))
  {
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    const ToolRun validate = RunTool("validate --strict --no-build " + path);
    EXPECT_EQ(validate.exit_code, 0) << validate.err;

    const ToolRun run = RunTool("run --duration 0.3 " + path);
    if (run.exit_code == 0)
    {
      EXPECT_TRUE(ReadSummary(run.err).found) << run.err;
      EXPECT_EQ(RunTool("validate " + path).exit_code, 0);
    }
    else if (run.err.ends_with("telemetry may be lost\n"))
    {
      // It ran, but its collector is not here: what could not be sent is
      // reported and the exit status says so; validation is clean.
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_TRUE(ReadSummary(run.err).found) << run.err;
      EXPECT_EQ(RunTool("validate " + path).exit_code, 0);
    }
    else
    {
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_TRUE(std::regex_match(run.err, kMissing)) << run.err;
      EXPECT_EQ(RunTool("validate " + path).err, run.err);
    }
  }
}

TEST(NrvtConfigRunCommandLineTest, OptionsAreChecked)
{
  for (const std::string command :
       {"run --rate 0 x.yaml", "run --duration -1 x.yaml", "run --rate many x.yaml"})
  {
    EXPECT_EQ(RunTool(command).exit_code, 2) << command;
  }
  const ToolRun help = RunTool("run --help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--duration"), std::string::npos);
  const ToolRun validate_help = RunTool("validate --help");
  EXPECT_NE(validate_help.out.find("--no-build"), std::string::npos);
  EXPECT_NE(validate_help.out.find("binds no port"), std::string::npos);

  const ToolRun unreadable = RunTool("run /nonexistent/config.yaml");
  EXPECT_EQ(unreadable.exit_code, 2);
}
