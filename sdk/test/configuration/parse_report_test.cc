// Parse reports as a program outside the tool uses them.

#include "nerivant/sdk/configuration/parse_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "log_capture.h"
#include "nerivant/sdk/configuration/extension_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"
#include "nerivant/testing/scratch_directory.h"
#include "nerivant/testing/time_budget.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;

namespace
{
// "file:line:col severity: message" for each diagnostic.
std::vector<std::string> Lines(const ParseReport &report)
{
  // ParseStringWithReport and ParseFileWithReport are called as a caller outside the tool would,
  // and the ParseReport they return is inspected: its model, null when the text is refused, its
  // unreadable flag, its source, and its diagnostics with location and severity. Lines renders
  // each diagnostic as one string, so expectations compare whole lists in file order. The tests
  // also check that reporting writes no Error log lines, that nodes the model retains stay
  // readable, and that the cost of warnings grows linearly with the file.
  std::vector<std::string> lines;
  for (const Diagnostic &d : report.diagnostics)
  {
    lines.push_back(d.location.filename + ":" + std::to_string(d.location.line) + ":" +
                    std::to_string(d.location.col) + " " + DiagnosticSeverityName(d.severity) +
                    ": " + d.message);
  }
  return lines;
}
}  // namespace

TEST(ParseReportTest, WarningsComeInFileOrderWithTheModel)
{
  LogCapture capture;
  // The ${...:-x} form supplies "x" when the variable is not set, which is the value read back at
  // the end.
  const ParseReport report = ParseStringWithReport(
      "app.yaml",
      "file_format: \"1.1\"\n"
      "tracer_provider:\n"
      "  processors:\n"
      "    - simple: {exporter: {vendor: {url: \"${NRVT_REPORT_TEST:-x}\"}}}\n"
      "  sampler: {trace_id_ratio_based: {ratio: 2}}\n"
      "resource: {atributes: []}\n");
  ASSERT_NE(report.model, nullptr);
  EXPECT_FALSE(report.unreadable);
  // A ratio out of range and a misspelled key are only warnings: the model is still returned, with
  // the diagnostics in file order.
  EXPECT_EQ(Lines(report), (std::vector<std::string>{
                               "app.yaml:5:43 warning: trace_id_ratio_based ratio 2 is outside "
                               "[0, 1]",
                               "app.yaml:6:12 warning: unknown key 'atributes' (did you mean "
                               "'attributes'?)",
                           }));
  EXPECT_TRUE(capture.Lines(LogCapture::LogLevel::Error).empty()) << "reports, does not log";

  // The model owns the document: retained nodes stay readable.
  const auto &processor = dynamic_cast<const SimpleSpanProcessorConfiguration &>(
      *report.model->tracer_provider->processors[0]);
  const auto &exporter =
      dynamic_cast<const ExtensionSpanExporterConfiguration &>(*processor.exporter);
  // The extension exporter keeps its YAML node, and the node can still be read after parsing
  // because the model owns the document.
  EXPECT_EQ(exporter.node->GetString("url", ""), "x");
}

TEST(ParseReportTest, AnErrorRefusesTheTextAndMayCarryANote)
{
  const ParseReport report = ParseStringWithReport(
      "app.yaml", "file_format: \"1.1\"\nunknown: 1\npropagator: {composite: [b3]}\n");
  EXPECT_EQ(report.model, nullptr);
  // Only the error and its note are listed; the unknown top-level key adds no line to this report.
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{
                "app.yaml:3:26 error: Illegal composite child 1, properties count: 0",
                "app.yaml:3:26 note: each composite item is a map with the propagator's name as "
                "its only key, as in '- tracecontext:'",
            }));

  const ParseReport syntax = ParseStringWithReport("app.yaml", "a: [\n");
  EXPECT_EQ(syntax.model, nullptr);
  ASSERT_EQ(syntax.diagnostics.size(), 1u);
  EXPECT_EQ(syntax.diagnostics[0].severity, DiagnosticSeverity::kError);
  EXPECT_EQ(syntax.diagnostics[0].location.line, 2u);
}

TEST(ParseReportTest, FilesAreFoundAndRefusedAsByTheParser)
{
  const nerivant::testing::ScratchDirectory directory;
  const std::string file = directory.Write("app.yaml", "file_format: \"1.0\"\n");
  const ParseReport read = ParseFileWithReport(file);
  ASSERT_NE(read.model, nullptr);
  EXPECT_EQ(read.source, file);
  EXPECT_TRUE(read.diagnostics.empty());

  // A directory path sets unreadable and yields one error located at 0:0.
  const ParseReport unreadable = ParseFileWithReport(directory.path());
  EXPECT_EQ(unreadable.model, nullptr);
  EXPECT_TRUE(unreadable.unreadable);
  EXPECT_EQ(Lines(unreadable),
            std::vector<std::string>{directory.path() +
                                     ":0:0 error: cannot read the file: a directory, not a "
                                     "regular file"});
}

// Warnings cost time in proportion to the file: eight times as many unknown
// and repeated keys (in one map, and one in each of many maps) take about
// eight times as long, far from the sixty-four of a quadratic search.
TEST(ParseReportTest, WarningsOnLargeFilesScaleLinearly)
{
  // Builds n attribute maps, each with an unknown "typo" key, and n resource keys from k0 to k(n/2
  // - 1), each appearing twice; the report holds 2n diagnostics in all, and n must be even and at
  // least 2 for n / 2 to be a usable divisor.
  const auto text = [](std::size_t n)
  {
    std::string yaml = "file_format: \"1.1\"\nresource:\n  attributes:\n";
    for (std::size_t i = 0; i < n; ++i)
    {
      yaml += "    - {name: a" + std::to_string(i) + ", value: v, typo: 1}\n";
    }
    yaml += "  schema_url: s\n";
    for (std::size_t i = 0; i < n; ++i)
    {
      yaml += "  k" + std::to_string(i % (n / 2)) + ": 1\n";  // each key twice
    }
    return yaml;
  };
  // The best of three runs is kept to lessen scheduling noise.
  const auto best_ms = [&](std::size_t n)
  {
    const std::string yaml = text(n);
    double best            = 1e30;
    for (int run = 0; run < 3; ++run)
    {
      const auto start         = std::chrono::steady_clock::now();
      const ParseReport report = ParseStringWithReport("big.yaml", yaml);
      best                     = std::min(
                              best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                        .count());
      EXPECT_NE(report.model, nullptr);
      EXPECT_EQ(report.diagnostics.size(), 2 * n);
    }
    return best;
  };
  const double small = best_ms(2500);
  const double large = best_ms(20000);
  // The size grows eightfold, so a linear cost gives a ratio near 8 and a quadratic one near 64,
  // and 32 separates the two; std::max keeps a near-zero small run from dividing by zero.
  EXPECT_LT(large / std::max(small, 0.001), 32);
  EXPECT_LT(large, nerivant::testing::kCaseBudgetMs);
}
