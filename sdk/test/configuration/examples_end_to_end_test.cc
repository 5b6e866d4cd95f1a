// Every example file, end to end: parsed, built with the default registry
// and the exporters that ship (in-memory ones in their slots, to see what
// arrives), installed, fed a span, a counter increment, a histogram record
// and a log record through the process-wide API, flushed, and checked for
// what arrived where the file sends it. A file naming a component that does
// not ship yet fails with the message naming the first one; with stand-ins
// for those components it builds and carries telemetry too.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "log_capture.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/shipped/shipped_exporters.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/resource_detector_builders.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/trace/provider.h"
#include "stand_in_builders.h"

namespace nerivant::sdk::configuration
{
namespace
{
using nerivant::sdk::common::internal_log::GlobalLogHandler;
using testing::Destinations;
using testing::LogCapture;
using Names = std::set<std::string>;

// What one example file does with the shipped builders alone, and where its
// telemetry goes once it builds.
struct Example
{
  // The Error line of a build with only what ships; empty when it builds.
  std::string missing;
  // The extension component names the file uses.
  std::vector<std::string> extensions;
  Names spans;
  Names metrics;
  Names logs;
};

const std::map<std::string, Example> &Examples()
{
  static const std::map<std::string, Example> examples = {
      {"minimal.yaml", {"", {}, {"console"}, {"console"}, {"console"}}},
      {"prometheus.yaml", {"", {}, {}, {"prometheus"}, {}}},
      {"production.yaml",
       {"Cannot read tls ca_file: /etc/nerivant/tls/ca.pem (No such file or directory)",
        {},
        {"nwp_http"},
        {"nwp_grpc"},
        {"nwp_http"}}},
      {"composite_sampler.yaml", {"", {}, {"nwp_grpc"}, {}, {}}},
      {"every_key.yaml",
       {"CreateExtensionResourceDetector() no builder for example_detector",
        {"example_detector", "example_span_exporter", "example_span_processor",
         "example_composable_sampler", "example_push_exporter", "example_pull_exporter",
         "example_log_exporter", "example_log_processor"},
        {"nwp_http", "nwp_grpc", "nwp_file", "console", "example_span_exporter",
         "example_span_processor"},
        {"nwp_http", "nwp_grpc", "nwp_file", "console", "example_push_exporter", "prometheus",
         "example_pull_exporter"},
        {"nwp_http", "nwp_grpc", "nwp_file", "console", "example_log_exporter",
         "example_log_processor"}}},
  };
  return examples;
}

std::unique_ptr<Configuration> Parse(const std::string &name)
{
  return YamlConfigurationParser::ParseFile(std::string(NERIVANT_EXAMPLES_DIR) + "/" + name);
}

// The default registry, every shipped exporter and detector, with in-memory
// exporters in the console slots and a collecting reader in the Prometheus
// one (which would otherwise serve on a port) to see what arrives there.
// Dry, so that the network exporters check their settings and send nothing.
std::shared_ptr<Registry> ShippedRegistry(Destinations *destinations)
{
  std::shared_ptr<Registry> registry = RegistryFactory::Create();
  registry->SetBuildMode(BuildMode::kDry);
  nerivant::exporter::RegisterShippedExporters(registry.get());
  RegisterDefaultResourceDetectorBuilders(registry.get());
  testing::CollectExporters(registry.get(), destinations, {"console"});
  registry->SetPrometheusPullMetricExporterBuilder(
      std::make_unique<testing::stand_in::PullExporterBuilder<
          PrometheusPullMetricExporterBuilder, PrometheusPullMetricExporterConfiguration>>(
          destinations->MetricStore("prometheus")));
  return registry;
}

// Restores what the files change process-wide: the log level and the
// installed providers.
class ExamplesEndToEndTest : public ::testing::Test
{
protected:
  ~ExamplesEndToEndTest() override
  {
    GlobalLogHandler::SetLogLevel(saved_level_);
    nerivant::trace::Provider::SetTracerProvider(nullptr);
    nerivant::metrics::Provider::SetMeterProvider(nullptr);
    nerivant::logs::Provider::SetLoggerProvider(nullptr);
  }

private:
  common::internal_log::LogLevel saved_level_ = GlobalLogHandler::GetLogLevel();
};

// A span (a client call with a sampled remote parent, which every file's
// sampler keeps), a counter increment, a histogram record and a log record,
// all through the process-wide providers.
void EmitOneOfEach()
{
  const std::uint8_t trace_id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::uint8_t span_id[8]   = {1, 2, 3, 4, 5, 6, 7, 8};
  nerivant::trace::StartSpanOptions options;
  options.kind   = nerivant::trace::SpanKind::kClient;
  options.parent = nerivant::trace::SpanContext(
      nerivant::trace::TraceId(trace_id), nerivant::trace::SpanId(span_id),
      nerivant::trace::TraceFlags(nerivant::trace::TraceFlags::kIsSampled), true);
  const std::map<std::string, nerivant::common::AttributeValue> attributes = {
      {"server.address", "api.payments.example.com"}};
  nerivant::trace::Provider::GetTracerProvider()
      ->GetTracer("e2e")
      ->StartSpan("e2e span",
                  nerivant::common::KeyValueIterableView<decltype(attributes)>(attributes), options)
      ->End();

  auto meter = nerivant::metrics::Provider::GetMeterProvider()->GetMeter("e2e");
  meter->CreateUInt64Counter("e2e.counter")->Add(3, {{"route", "/cart"}});
  meter->CreateDoubleHistogram("e2e.histogram")->Record(2.5, {{"route", "/cart"}});

  nerivant::logs::Provider::GetLoggerProvider()->GetLogger("e2e")->EmitLogRecord(
      nerivant::logs::Severity::kWarn, "e2e log", {{"route", "/cart"}});
}

// The destinations that received something of each kind.
Names SpansIn(const Destinations &d)
{
  Names names;
  for (const auto &[name, store] : d.spans)
  {
    for (const auto &span : store->GetSpans())
    {
      EXPECT_EQ(span.GetName(), "e2e span") << name;
      names.insert(name);
    }
  }
  return names;
}
Names MetricsIn(const Destinations &d)
{
  Names names;
  for (const auto &[name, store] : d.metrics)
  {
    const bool counter   = !store->Find("e2e.counter").empty();
    const bool histogram = !store->Find("e2e.histogram").empty();
    EXPECT_EQ(counter, histogram) << name;
    if (counter && histogram)
    {
      names.insert(name);
    }
  }
  return names;
}
Names LogsIn(const Destinations &d)
{
  Names names;
  for (const auto &[name, store] : d.logs)
  {
    for (const auto &record : store->GetRecords())
    {
      EXPECT_EQ(std::get<std::string>(*record.GetBody()), "e2e log") << name;
      names.insert(name);
    }
  }
  return names;
}

// Installs `sdk`, feeds it, flushes it and checks what arrived where.
void CheckTelemetry(ConfiguredSdk &sdk, const Destinations &destinations, const Example &example)
{
  sdk.Install();
  EmitOneOfEach();
  EXPECT_TRUE(sdk.ForceFlush());
  sdk.UnInstall();
  EXPECT_EQ(SpansIn(destinations), example.spans);
  EXPECT_EQ(MetricsIn(destinations), example.metrics);
  EXPECT_EQ(LogsIn(destinations), example.logs);
  EXPECT_TRUE(sdk.Shutdown());
}

TEST_F(ExamplesEndToEndTest, EveryExampleFile)
{
  std::set<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(NERIVANT_EXAMPLES_DIR))
  {
    if (entry.path().extension() == ".yaml")
    {
      files.insert(entry.path().filename().string());
    }
  }
  ASSERT_GE(files.size(), 4u);
  for (const std::string &file : files)
  {
    SCOPED_TRACE(file);
    const auto found = Examples().find(file);
    ASSERT_NE(found, Examples().end()) << "a new example needs its expectations here";
    const Example &example = found->second;
    auto model             = Parse(file);
    ASSERT_NE(model, nullptr);

    // With what ships.
    {
      LogCapture log(LogCapture::LogLevel::Error);
      Destinations destinations;
      auto sdk = ConfiguredSdk::Create(ShippedRegistry(&destinations), model);
      if (example.missing.empty())
      {
        ASSERT_NE(sdk, nullptr);
        // Telemetry is seen where it reaches a collecting destination.
        const auto collected = [](const Names &names)
        { return names.empty() || names == Names{"console"} || names == Names{"prometheus"}; };
        if (collected(example.spans) && collected(example.metrics) && collected(example.logs))
        {
          CheckTelemetry(*sdk, destinations, example);
        }
      }
      else
      {
        EXPECT_EQ(sdk, nullptr);
        EXPECT_EQ(log.Lines(LogCapture::LogLevel::Error),
                  std::vector<std::string>{"[Configured Sdk] builder failed with exception: " +
                                           example.missing});
      }
    }

    // With in-memory exporters in every slot and stand-ins for extensions.
    LogCapture log(LogCapture::LogLevel::Error);
    Destinations destinations;
    auto registry = ShippedRegistry(&destinations);
    testing::CollectEveryExporter(registry.get(), &destinations);
    testing::RegisterStandIns(registry.get(), &destinations, example.extensions);
    auto sdk = ConfiguredSdk::Create(registry, model);
    ASSERT_NE(sdk, nullptr) << (log.Lines().empty() ? "" : log.Lines().back());
    CheckTelemetry(*sdk, destinations, example);
  }
}
}  // namespace
}  // namespace nerivant::sdk::configuration
