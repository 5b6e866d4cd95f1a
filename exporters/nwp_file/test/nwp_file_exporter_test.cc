// The nwp_file exporters: every field of spans, metric points and log
// records read back from the lines, lines kept whole when signals share a
// file, the output_stream forms and the write failures, and a configuration
// writing all three signals to one file.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/nwp_file/nwp_file_exporter.h"
#include "nerivant/exporters/shipped/shipped_exporters.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/logs/log_record_data.h"
#include "nerivant/sdk/trace/span_data.h"
#include "nerivant/trace/provider.h"

namespace nerivant::exporter::nwp_file
{
namespace
{
using json = nlohmann::json;
using sdk::common::ExportResult;
using Scope            = sdk::instrumentationscope::InstrumentationScope;
namespace internal_log = sdk::common::internal_log;

// A time with a non-zero nanosecond part, so the expected values below check full nanosecond
// precision.
const auto kTime =
    std::chrono::system_clock::time_point(std::chrono::nanoseconds(1700000000123456789));

// A temporary directory, removed with everything in it.
class NwpFileTest : public ::testing::Test
{
protected:
  NwpFileTest()
  {
    // mkdtemp replaces the X characters in place in this local array; the result is copied into
    // dir_ before the array goes out of scope.
    char dir[] = "/tmp/nrvt_nwp_file_XXXXXX";
    dir_       = mkdtemp(dir);
  }
  // Removing the directory also removes every file a test wrote into it.
  ~NwpFileTest() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char *name) const { return (dir_ / name).string(); }
  std::string Uri(const char *name) const { return "file://" + Path(name); }

  // Each line is parsed on its own, so a torn or merged line makes json::parse throw and fails the
  // test.
  static std::vector<json> Lines(const std::string &path)
  {
    std::vector<json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
      lines.push_back(json::parse(line));
    return lines;
  }

  // The expectations are compared as nlohmann::json, whose objects are keyed maps, so key order is
  // not part of any check.
  const sdk::resource::Resource resource{
      sdk::common::AttributeMap{{"service.name", "shop"}, {"host.cores", int64_t{8}}},
      "https://schema/1"};
  const std::unique_ptr<Scope> scope =
      Scope::Create("shop.lib", "1.2", "https://schema/2", sdk::common::AttributeMap{{"k", "v"}});

  std::filesystem::path dir_;
};

const json kResource = {{"attributes", {{"host.cores", 8}, {"service.name", "shop"}}},
                        {"schema_url", "https://schema/1"}};
const json kScope    = {{"name", "shop.lib"},
                        {"version", "1.2"},
                        {"schema_url", "https://schema/2"},
                        {"attributes", {{"k", "v"}}}};

// The ids are fixed, so the expected hex strings are constants; SpanId varies only its last byte,
// which gives distinct span ids.
nerivant::trace::TraceId TraceId()
{
  const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  return nerivant::trace::TraceId(bytes);
}
nerivant::trace::SpanId SpanId(uint8_t last)
{
  const uint8_t bytes[8] = {0, 0, 0, 0, 0, 0, 0, last};
  return nerivant::trace::SpanId(bytes);
}

TEST_F(NwpFileTest, WritesEveryFieldOfASpan)
{
  // The recordable comes from a separate exporter, so filling it does not touch the stream under
  // test; opening "x" only creates a spare file.
  auto recordable = NwpFileSpanExporter(OutputStream::Open(Uri("x"))).MakeRecordable();
  // MakeRecordable returns a SpanData, which makes this static_cast valid.
  auto &span      = static_cast<sdk::trace::SpanData &>(*recordable);
  span.SetIdentity(
      nerivant::trace::SpanContext(TraceId(), SpanId(2), nerivant::trace::TraceFlags(1), false,
                                   nerivant::trace::TraceState::FromHeader("a=b")),
      SpanId(1));
  span.SetName("GET /cart");
  span.SetSpanKind(nerivant::trace::SpanKind::kServer);
  span.SetStartTime(kTime);
  // 1500 ns of duration is what makes end_time_unix_nano 1500 greater than the start.
  span.SetDuration(std::chrono::nanoseconds(1500));
  span.SetAttribute("http.status", int64_t{500});
  span.SetAttribute("tags", nostd::span<const nostd::string_view>(
                                std::vector<nostd::string_view>{"a", "b"}.data(), 2));
  const std::map<std::string, nerivant::common::AttributeValue> event_attributes = {
      {"retry", true}};
  // The event is 10 ns after kTime, giving 1700000000123456799, and reports 1 dropped attribute.
  span.AddEvent(
      "retried", kTime + std::chrono::nanoseconds(10),
      nerivant::common::KeyValueIterableView<decltype(event_attributes)>(event_attributes), 1);
  // The link is built without a trace state, so its expected trace_state is "".
  span.AddLink(
      nerivant::trace::SpanContext(TraceId(), SpanId(9), nerivant::trace::TraceFlags(0), true),
      nerivant::common::KeyValueIterableView<decltype(event_attributes)>(event_attributes), 2);
  // The three counts map, in order, to dropped_attributes_count 3, dropped_events_count 4 and
  // dropped_links_count 5 in the expected line.
  span.SetDroppedCounts(3, 4, 5);
  span.SetStatus(nerivant::trace::StatusCode::kError, "boom");
  span.SetResource(resource);
  span.SetInstrumentationScope(*scope);

  NwpFileSpanExporter exporter(OutputStream::Open(Uri("spans.jsonl")));
  std::unique_ptr<sdk::trace::Recordable> batch[] = {std::move(recordable)};
  ASSERT_EQ(exporter.Export(nostd::span<std::unique_ptr<sdk::trace::Recordable>>(batch, 1)),
            ExportResult::kSuccess);
  const auto lines = Lines(Path("spans.jsonl"));
  ASSERT_EQ(lines.size(), 1u);
  const json expected = {{"resource_spans",
                          {{{"resource", kResource},
                            {"scope_spans",
                             {{{"scope", kScope},
                               {"spans",
                                {{{"trace_id", "0102030405060708090a0b0c0d0e0f10"},
                                  {"span_id", "0000000000000002"},
                                  {"parent_span_id", "0000000000000001"},
                                  {"trace_flags", 1},
                                  {"trace_state", "a=b"},
                                  {"name", "GET /cart"},
                                  {"kind", "server"},
                                  {"start_time_unix_nano", 1700000000123456789},
                                  {"end_time_unix_nano", 1700000000123458289},
                                  {"attributes", {{"http.status", 500}, {"tags", {"a", "b"}}}},
                                  {"dropped_attributes_count", 3},
                                  {"events",
                                   {{{"name", "retried"},
                                     {"time_unix_nano", 1700000000123456799},
                                     {"attributes", {{"retry", true}}},
                                     {"dropped_attributes_count", 1}}}},
                                  {"dropped_events_count", 4},
                                  {"links",
                                   {{{"trace_id", "0102030405060708090a0b0c0d0e0f10"},
                                     {"span_id", "0000000000000009"},
                                     {"trace_flags", 0},
                                     {"trace_state", ""},
                                     {"attributes", {{"retry", true}}},
                                     {"dropped_attributes_count", 2}}}},
                                  {"dropped_links_count", 5},
                                  {"status", {{"code", "error"}, {"message", "boom"}}}}}}}}}}}}};
  // On a mismatch, the indented dump prints the whole line for comparison.
  EXPECT_EQ(lines[0], expected) << lines[0].dump(2);
}

TEST_F(NwpFileTest, WritesEveryKindOfMetricPoint)
{
  namespace metrics = sdk::metrics;
  metrics::HistogramPointData histogram;
  histogram.boundaries = {0, 10};
  histogram.counts     = {1, 2, 0};
  // An int64 sum is written as the integer 12; min and max are set the same way.
  histogram.sum        = int64_t{12};
  histogram.min        = int64_t{0};
  histogram.max        = int64_t{7};
  histogram.count      = 3;
  metrics::Base2ExponentialHistogramPointData exponential;
  exponential.count                   = 2;
  exponential.sum                     = 3.5;
  // Turning off min and max here means the exponential point must write no min or max keys even
  // though its count is 2.
  exponential.record_min_max          = false;
  exponential.scale                   = 1;
  exponential.max_buckets             = 160;
  exponential.zero_count              = 1;
  // The negative buckets are left at their defaults and must come out as offset 0 with empty
  // counts.
  exponential.positive_buckets.offset = -1;
  exponential.positive_buckets.counts = {1, 0};

  metrics::MetricData metric;
  metric.instrument_descriptor = {"latency", "how long", "ms", metrics::InstrumentType::kHistogram,
                                  metrics::InstrumentValueType::kDouble};
  metric.aggregation_temporality = metrics::AggregationTemporality::kDelta;
  metric.start_time              = kTime;
  metric.end_time                = kTime + std::chrono::seconds(1);
  const sdk::common::AttributeMap route{{"route", "/a"}};
  // All five points share the same attributes, so only the type key differs between the point
  // objects.
  metric.point_data_attributes = {
      {route, metrics::SumPointData{int64_t{5}, false}},
      {route, metrics::LastValuePointData{2.5, true, kTime}},
      {route, histogram},
      {route, exponential},
      {route, metrics::DropPointData{}},
  };
  // One resource with one scope holding one metric, which gives a single entry at each level.
  metrics::ResourceMetrics data{&resource, {{scope.get(), {metric}}}};

  // Default preferences; the export output does not depend on them.
  NwpFileMetricExporter exporter(OutputStream::Open(Uri("metrics.jsonl")), {});
  ASSERT_EQ(exporter.Export(data), ExportResult::kSuccess);
  const auto lines = Lines(Path("metrics.jsonl"));
  ASSERT_EQ(lines.size(), 1u);
  const json attributes = {{"route", "/a"}};
  const json expected   = {
        {"resource_metrics",
         {{{"resource", kResource},
           {"scope_metrics",
            {{{"scope", kScope},
              {"metrics",
               {{{"name", "latency"},
                 {"description", "how long"},
                 {"unit", "ms"},
                 {"instrument_type", "histogram"},
                 {"value_type", "double"},
                 {"temporality", "delta"},
                 {"start_time_unix_nano", 1700000000123456789},
                 {"end_time_unix_nano", 1700000001123456789},
                 {"points",
                  {{{"attributes", attributes}, {"sum", {{"value", 5}, {"is_monotonic", false}}}},
                   {{"attributes", attributes},
                    {"gauge", {{"value", 2.5}, {"time_unix_nano", 1700000000123456789}}}},
                   {{"attributes", attributes},
                    {"histogram",
                     {{"count", 3},
                      {"sum", 12},
                      {"boundaries", {0.0, 10.0}},
                      {"counts", {1, 2, 0}},
                      {"record_min_max", true},
                      {"min", 0},
                      {"max", 7}}}},
                   {{"attributes", attributes},
                    {"exponential_histogram",
                     {{"count", 2},
                      {"sum", 3.5},
                      {"scale", 1},
                      {"max_buckets", 160},
                      {"zero_threshold", 0.0},
                      {"zero_count", 1},
                      {"positive", {{"offset", -1}, {"counts", {1, 0}}}},
                      {"negative", {{"offset", 0}, {"counts", json::array()}}},
                      {"record_min_max", false}}}},
                   {{"attributes", attributes}, {"drop", json::object()}}}}}}}}}}}}}};
  EXPECT_EQ(lines[0], expected) << lines[0].dump(2);
}

TEST_F(NwpFileTest, WritesEveryFieldOfALogRecord)
{
  NwpFileLogRecordExporter exporter(OutputStream::Open(Uri("logs.jsonl")));
  // inside gets every field, while outside stays untouched, to check what an empty record writes.
  auto inside  = exporter.MakeRecordable();
  auto outside = exporter.MakeRecordable();
  auto &record = static_cast<sdk::logs::LogRecordData &>(*inside);
  record.SetTimestamp(kTime);
  record.SetObservedTimestamp(kTime + std::chrono::nanoseconds(1));
  record.SetSeverity(nerivant::logs::Severity::kWarn);
  record.SetBody("disk almost full");
  record.SetAttribute("free.bytes", int64_t{1024});
  record.SetEventName("disk.warning");
  record.SetTraceId(TraceId());
  record.SetSpanId(SpanId(2));
  record.SetTraceFlags(nerivant::trace::TraceFlags(1));
  record.SetDroppedAttributesCount(2);
  // Both records share one resource and scope, so they group into a single scope_logs entry, in
  // batch order.
  for (auto *r : {inside.get(), outside.get()})
  {
    r->SetResource(resource);
    r->SetInstrumentationScope(*scope);
  }
  std::unique_ptr<sdk::logs::Recordable> batch[] = {std::move(inside), std::move(outside)};
  ASSERT_EQ(exporter.Export(nostd::span<std::unique_ptr<sdk::logs::Recordable>>(batch, 2)),
            ExportResult::kSuccess);
  const auto lines = Lines(Path("logs.jsonl"));
  ASSERT_EQ(lines.size(), 1u);
  const json expected = {{"resource_logs",
                          {{{"resource", kResource},
                            {"scope_logs",
                             {{{"scope", kScope},
                               {"log_records",
                                {{{"time_unix_nano", 1700000000123456789},
                                  {"observed_time_unix_nano", 1700000000123456790},
                                  {"severity_number", 13},
                                  {"severity_text", "WARN"},
                                  {"event_name", "disk.warning"},
                                  {"body", "disk almost full"},
                                  {"attributes", {{"free.bytes", 1024}}},
                                  {"dropped_attributes_count", 2},
                                  {"trace_id", "0102030405060708090a0b0c0d0e0f10"},
                                  {"span_id", "0000000000000002"},
                                  {"trace_flags", 1}},
                                 // A record with nothing set: no body, no severity, no ids.
                                 {{"time_unix_nano", 0},
                                  {"observed_time_unix_nano", 0},
                                  {"severity_number", 0},
                                  {"severity_text", ""},
                                  {"event_name", ""},
                                  {"body", nullptr},
                                  {"attributes", json::object()},
                                  {"dropped_attributes_count", 0},
                                  {"trace_id", ""},
                                  {"span_id", ""},
                                  {"trace_flags", 0}}}}}}}}}}};
  EXPECT_EQ(lines[0], expected) << lines[0].dump(2);
}

// Text that is not UTF-8 (JSON cannot carry it) is written with the bad
// bytes replaced, never thrown or dropped.
TEST_F(NwpFileTest, InvalidUtf8IsReplaced)
{
  NwpFileLogRecordExporter exporter(OutputStream::Open(Uri("utf8.jsonl")));
  std::unique_ptr<sdk::logs::Recordable> one[] = {exporter.MakeRecordable()};
  // The body contains a byte that is not valid UTF-8; the export must still succeed.
  one[0]->SetBody("ok \xff end");
  ASSERT_EQ(exporter.Export(nostd::span<std::unique_ptr<sdk::logs::Recordable>>(one, 1)),
            ExportResult::kSuccess);
  const auto lines = Lines(Path("utf8.jsonl"));
  ASSERT_EQ(lines.size(), 1u);
  // The bad byte is replaced and the text around it is kept.
  EXPECT_EQ(lines[0]["resource_logs"][0]["scope_logs"][0]["log_records"][0]["body"],
            "ok \xef\xbf\xbd end");
}

// Two signals on one file, through two names of it, from several threads:
// every line whole; the file is appended to and made with mode 0640.
TEST_F(NwpFileTest, SignalsSharingAFileNeverInterleaveLines)
{
  // With umask 022, 0640 loses no bits, so the created file's mode must be exactly 0640.
  const mode_t saved = umask(022);
  NwpFileLogRecordExporter logs(OutputStream::Open(Uri("shared.jsonl")));
  struct stat status
  {
  };
  ASSERT_EQ(stat(Path("shared.jsonl").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640);
  umask(saved);
  // The "/./" spelling names the same inode, so this exporter shares the log exporter's Output and
  // lock.
  NwpFileSpanExporter spans(OutputStream::Open("file://" + (dir_ / "." / "shared.jsonl").string()));

  // Each line carries 8 records of 500 characters, so a line is thousands of bytes long.
  constexpr int kBatches = 200;
  const auto log_batches = [&]
  {
    for (int i = 0; i < kBatches; ++i)
    {
      std::unique_ptr<sdk::logs::Recordable> batch[8];
      for (auto &r : batch)
      {
        r = logs.MakeRecordable();
        r->SetBody(std::string(500, 'l'));
      }
      logs.Export(nostd::span<std::unique_ptr<sdk::logs::Recordable>>(batch, 8));
    }
  };
  const auto span_batches = [&]
  {
    for (int i = 0; i < kBatches; ++i)
    {
      std::unique_ptr<sdk::trace::Recordable> batch[8];
      for (auto &r : batch)
      {
        r = spans.MakeRecordable();
        r->SetName(std::string(500, 's'));
      }
      spans.Export(nostd::span<std::unique_ptr<sdk::trace::Recordable>>(batch, 8));
    }
  };
  // Two log threads and one span thread write through one shared Output at the same time.
  std::thread a(log_batches), b(span_batches), c(log_batches);
  a.join();
  b.join();
  c.join();
  // Each exporter's first Shutdown returns true, and flushing the shared file is harmless.
  EXPECT_TRUE(spans.Shutdown());
  EXPECT_TRUE(logs.Shutdown());

  const auto lines = Lines(Path("shared.jsonl"));  // throws on a torn line
  // 3 threads × 200 batches = 600 lines, each parsed whole; 400 of them come from the two log
  // threads.
  ASSERT_EQ(lines.size(), 3u * kBatches);
  int log_lines = 0;
  for (const auto &line : lines)
    log_lines += line.contains("resource_logs") ? 1 : 0;
  EXPECT_EQ(log_lines, 2 * kBatches);

  // Reopening appends.
  NwpFileLogRecordExporter again(OutputStream::Open(Uri("shared.jsonl")));
  std::unique_ptr<sdk::logs::Recordable> one[] = {again.MakeRecordable()};
  EXPECT_EQ(again.Export(nostd::span<std::unique_ptr<sdk::logs::Recordable>>(one, 1)),
            ExportResult::kSuccess);
  // Reopening adds to the existing file rather than truncating it: 600 + 1 = 601 lines.
  EXPECT_EQ(Lines(Path("shared.jsonl")).size(), 3u * kBatches + 1);
}

TEST_F(NwpFileTest, OnlyStdoutAndFileUrisAreAccepted)
{
  // Each value fails a different part of the check: case, trailing space, a missing scheme, a host
  // or relative path, or nothing after the third slash.
  const std::string bad[] = {
      "",           "stdout ",         "STDOUT",        "stderr",       "file://",
      "file:///",   "file://relative", "file://host/x", "/tmp/x.jsonl", "http://x/y",
      "file:/tmp/x"};
  for (const std::string &value : bad)
  {
    for (const bool dry : {false, true})
    {
      try
      {
        // Open and Discard must reject every value with the same message.
        dry ? OutputStream::Discard(value) : OutputStream::Open(value);
        ADD_FAILURE() << "accepted: " << value;
      }
      catch (const sdk::configuration::UnsupportedException &e)
      {
        EXPECT_EQ(std::string(e.what()),
                  "Unsupported output_stream, expected stdout or file:///path: " + value);
      }
    }
  }
  try
  {
    // open fails with ENOENT, whose strerror text appears in the expected message.
    OutputStream::Open(Uri("missing/x.jsonl"));
    ADD_FAILURE() << "opened a file in a missing directory";
  }
  catch (const sdk::configuration::UnsupportedException &e)
  {
    EXPECT_EQ(std::string(e.what()), "Cannot open output_stream " + Uri("missing/x.jsonl") +
                                         ": No such file or directory");
  }
  EXPECT_EQ(OutputStream::Open("stdout").Name(), "stdout");

  // A dry build checks the form and creates nothing.
  sdk::configuration::Registry registry;
  RegisterNwpFileSpanExporterBuilder(&registry);
  // The dry mode is set after registration and still applies, since Build reads the mode each
  // time.
  registry.SetBuildMode(sdk::configuration::BuildMode::kDry);
  sdk::configuration::NwpFileSpanExporterConfiguration model;
  model.output_stream                           = Uri("dry.jsonl");
  auto exporter                                 = registry.GetNwpFileSpanBuilder()->Build(&model);
  std::unique_ptr<sdk::trace::Recordable> one[] = {exporter->MakeRecordable()};
  EXPECT_EQ(exporter->Export(nostd::span<std::unique_ptr<sdk::trace::Recordable>>(one, 1)),
            ExportResult::kSuccess);
  // The dry exporter accepted the export, yet no file was created.
  EXPECT_FALSE(std::filesystem::exists(Path("dry.jsonl")));
}

// Capture of the SDK's Error lines.
class ErrorLines final : public internal_log::LogHandler
{
public:
  void Handle(internal_log::LogLevel level,
              const char *,
              int,
              const char *message,
              const sdk::common::AttributeMap &) noexcept override
  {
    // Only Error lines are kept, so the final check sees just the write failure message.
    if (level == internal_log::LogLevel::Error)
      lines.push_back(message);
  }
  std::vector<std::string> lines;
};

TEST_F(NwpFileTest, AWriteErrorIsReportedOnceAndCounted)
{
  // /dev/full accepts opens but fails every write with ENOSPC.
  if (!std::filesystem::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  auto handler             = std::make_shared<ErrorLines>();
  const auto saved_handler = internal_log::GlobalLogHandler::GetLogHandler();
  const auto saved_level   = internal_log::GlobalLogHandler::GetLogLevel();
  // The previous handler and level are saved first, because both are process-wide.
  internal_log::GlobalLogHandler::SetLogHandler(handler);
  internal_log::GlobalLogHandler::SetLogLevel(internal_log::LogLevel::Error);

  NwpFileLogRecordExporter exporter(OutputStream::Open("file:///dev/full"));
  for (int i = 0; i < 3; ++i)
  {
    std::unique_ptr<sdk::logs::Recordable> one[] = {exporter.MakeRecordable()};
    EXPECT_EQ(exporter.Export(nostd::span<std::unique_ptr<sdk::logs::Recordable>>(one, 1)),
              ExportResult::kFailure);
  }
  // Opening the same path again returns the shared Output, whose count shows all three failures.
  EXPECT_EQ(OutputStream::Open("file:///dev/full").FailedWrites(), 3u);
  internal_log::GlobalLogHandler::SetLogHandler(saved_handler);
  internal_log::GlobalLogHandler::SetLogLevel(saved_level);
  // Three failures, but only one logged message.
  EXPECT_EQ(handler->lines,
            std::vector<std::string>{"[NwpFile Exporter] cannot write to /dev/full: No space left "
                                     "on device (reported once, counted after)"});

  // After shutdown nothing is written.
  EXPECT_TRUE(exporter.Shutdown());
  EXPECT_FALSE(exporter.ForceFlush());
  std::unique_ptr<sdk::logs::Recordable> one[] = {exporter.MakeRecordable()};
  // Rejected by the shutdown flag before any write is tried.
  EXPECT_EQ(exporter.Export(nostd::span<std::unique_ptr<sdk::logs::Recordable>>(one, 1)),
            ExportResult::kFailure);
}

// A configuration sending all three signals to one file, built with every
// shipped builder: what the application emits is in the file after shutdown.
TEST_F(NwpFileTest, AConfigurationWritesEverySignalToTheFile)
{
  const std::string uri = Uri("all.jsonl");
  // All three signals name the same file, so their three Open calls share one Output.
  const std::string yaml =
      "file_format: \"1.0\"\n"
      "tracer_provider:\n  processors:\n    - batch:\n        exporter:\n"
      "          nwp_file/development:\n            output_stream: " +
      uri +
      "\nmeter_provider:\n  readers:\n    - periodic:\n        exporter:\n"
      "          nwp_file/development:\n            output_stream: " +
      uri +
      "\nlogger_provider:\n  processors:\n    - batch:\n        exporter:\n"
      "          nwp_file/development:\n            output_stream: " +
      uri + "\n";
  const auto model = sdk::configuration::YamlConfigurationParser::ParseString("all.yaml", yaml);
  ASSERT_NE(model, nullptr);
  std::shared_ptr<sdk::configuration::Registry> registry =
      sdk::configuration::RegistryFactory::Create();
  RegisterShippedExporters(registry.get());
  auto sdk = sdk::configuration::ConfiguredSdk::Create(registry, model);
  ASSERT_NE(sdk, nullptr);
  sdk->Install();
  nerivant::trace::Provider::GetTracerProvider()->GetTracer("app")->StartSpan("work")->End();
  nerivant::metrics::Provider::GetMeterProvider()
      ->GetMeter("app")
      ->CreateUInt64Counter("jobs")
      ->Add(2);
  nerivant::logs::Provider::GetLoggerProvider()->GetLogger("app")->EmitLogRecord(
      nerivant::logs::Severity::kInfo, "hello");
  sdk->UnInstall();
  // The file is read only after Shutdown, which is relied on to push out the batched spans and
  // logs and the periodic metric reading.
  ASSERT_TRUE(sdk->Shutdown());

  std::string span_name, log_body;
  json counter;
  // Line order is not assumed; each line is identified by its top-level key.
  for (const auto &line : Lines(Path("all.jsonl")))
  {
    if (line.contains("resource_spans"))
      span_name = line["resource_spans"][0]["scope_spans"][0]["spans"][0]["name"];
    if (line.contains("resource_logs"))
      log_body = line["resource_logs"][0]["scope_logs"][0]["log_records"][0]["body"];
    if (line.contains("resource_metrics"))
      counter = line["resource_metrics"][0]["scope_metrics"][0]["metrics"][0];
  }
  EXPECT_EQ(span_name, "work");
  EXPECT_EQ(log_body, "hello");
  EXPECT_EQ(counter["name"], "jobs");
  // The single Add(2) on the counter must appear as a sum point with value 2.
  EXPECT_EQ(counter["points"][0]["sum"]["value"], 2);
}
}  // namespace
}  // namespace nerivant::exporter::nwp_file
