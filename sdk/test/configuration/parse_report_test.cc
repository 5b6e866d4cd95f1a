// Parse reports as a program outside the tool uses them.

#include "nerivant/sdk/configuration/parse_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "nerivant/sdk/configuration/extension_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"
#include "nerivant/testing/scratch_directory.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;

namespace
{
// "file:line:col severity: message" for each diagnostic.
std::vector<std::string> Lines(const ParseReport &report)
{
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
  EXPECT_EQ(exporter.node->GetString("url", ""), "x");
}

TEST(ParseReportTest, AnErrorRefusesTheTextAndMayCarryANote)
{
  const ParseReport report = ParseStringWithReport(
      "app.yaml", "file_format: \"1.1\"\nunknown: 1\npropagator: {composite: [b3]}\n");
  EXPECT_EQ(report.model, nullptr);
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

  const ParseReport unreadable = ParseFileWithReport(directory.path());
  EXPECT_EQ(unreadable.model, nullptr);
  EXPECT_TRUE(unreadable.unreadable);
  EXPECT_EQ(Lines(unreadable),
            std::vector<std::string>{directory.path() +
                                     ":0:0 error: cannot read the file: a directory, not a "
                                     "regular file"});
}
