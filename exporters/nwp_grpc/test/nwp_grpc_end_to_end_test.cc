// From file to receiver: configurations with nwp_grpc exporters, parsed,
// built with the default builders and the nwp gRPC registration, and used;
// and the nwp_grpc entries of the every-key example, which must build.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configuration/log_capture.h"
#include "end_to_end_telemetry.h"
#include "nerivant/exporters/nwp/convert.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_exporters.h"
#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/metrics_builders.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_builder.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/simple_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"
#include "nerivant/sdk/configuration/trace_builders.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/trace/tracer_provider.h"
#include "test_grpc_receiver.h"

namespace nerivant::exporters::nwp
{
namespace
{
using namespace testing;
using sdk::configuration::testing::LogCapture;
using ::testing::HasSubstr;

// Each call makes a fresh registry, so the tests share no builder state. It holds the default
// trace and metrics builders, then the nwp gRPC registration that fills the nwp_grpc exporter
// slots the configuration names.
std::shared_ptr<sdk::configuration::Registry> NwpGrpcRegistry()
{
  auto registry = std::make_shared<sdk::configuration::Registry>();
  sdk::configuration::RegisterDefaultTraceBuilders(registry.get());
  sdk::configuration::RegisterDefaultMetricsBuilders(registry.get());
  RegisterNwpGrpcExporterBuilders(registry.get());
  return registry;
}

// Both exporters sending to `receiver`; `compression` is the span exporter's.
std::string File(const TestGrpcReceiver &receiver, const std::string &compression)
{
  // Headers, headers_list and compression are set only under the tracer provider's exporter. The
  // metrics entry sets timeout, delta temporality and exponential histograms instead. So the test
  // below expects metric export calls to carry neither header.
  return R"(file_format: "1.0"
resource:
  attributes:
    - name: service.name
      value: e2e
tracer_provider:
  processors:
    - batch:
        schedule_delay: 3600000
        exporter:
          nwp_grpc:
            endpoint: )" +
         receiver.Endpoint() + R"(
            headers:
              - name: X-Api-Key
                value: secret
            headers_list: x-tenant=acme
            compression: )" +
         compression + R"(
meter_provider:
  readers:
    - periodic:
        interval: 3600000
        exporter:
          nwp_grpc:
            endpoint: )" +
         receiver.Endpoint() + R"(
            timeout: 5000
            temporality_preference: delta
            default_histogram_aggregation: base2_exponential_bucket_histogram
)";
}

TEST(NwpGrpcEndToEnd, SpansAndMetricsOfAFileReachTheReceiver)
{
  TestGrpcReceiver receiver;
  // The capture starts before parsing and building, so warnings from either are printed if the
  // build returns null.
  LogCapture log(LogCapture::LogLevel::Warning);
  const auto model =
      sdk::configuration::YamlConfigurationParser::ParseString("e2e.yaml", File(receiver, "gzip"));
  ASSERT_NE(model, nullptr);
  const auto sdk = sdk::configuration::ConfiguredSdk::Create(NwpGrpcRegistry(), model);
  ASSERT_NE(sdk, nullptr) << ::testing::PrintToString(log.Lines());

  // Telemetry goes through the configured SDK, and no error-level line may be logged while it is
  // sent.
  SendEndToEndTelemetry(*sdk);
  EXPECT_THAT(log.Lines(LogCapture::LogLevel::Error), ::testing::IsEmpty());

  const auto spans = receiver.Requests<wire::ExportSpansRequest>("nerivant.nwp.v1.TraceService");
  // Only trace export calls may carry the configured headers: x-api-key from the headers list and
  // x-tenant=acme from headers_list. Metric calls must report empty values, so headers do not leak
  // from one exporter to the other. Keys are looked up in lowercase, as gRPC metadata keys are,
  // although the file spells X-Api-Key.
  for (const GrpcReceivedCall &call : receiver.Calls())
  {
    const bool traces = call.method == "/nerivant.nwp.v1.TraceService/Export";
    EXPECT_EQ(call.Metadata("x-api-key"), traces ? "secret" : "");
    EXPECT_EQ(call.Metadata("x-tenant"), traces ? "acme" : "");
  }

  const auto metrics =
      receiver.Requests<wire::ExportMetricsRequest>("nerivant.nwp.v1.MetricsService");
  ExpectEndToEndTelemetry(spans, metrics);
}

// A setting the exporter cannot honour fails the build, which says which.
TEST(NwpGrpcEndToEnd, AFileWithAnUnusableSettingBuildsNothing)
{
  // This is the same file with zstd compression. Parsing still succeeds; the refusal comes from
  // ConfiguredSdk::Create, which returns null.
  TestGrpcReceiver receiver;
  const auto model =
      sdk::configuration::YamlConfigurationParser::ParseString("e2e.yaml", File(receiver, "zstd"));
  ASSERT_NE(model, nullptr);
  // The capture starts after parsing, and ElementsAre demands that exactly one error line was
  // logged, and that it names the rejected value.
  LogCapture log;
  EXPECT_EQ(sdk::configuration::ConfiguredSdk::Create(NwpGrpcRegistry(), model), nullptr);
  EXPECT_THAT(
      log.Lines(LogCapture::LogLevel::Error),
      ::testing::ElementsAre(HasSubstr("Unsupported nwp compression (use gzip or none): zstd")));
}

// The every-key example's nwp_grpc entries (plaintext endpoints whose TLS
// files do not exist) build for each signal, and a log record exporter built
// from its entry delivers to the logs service.
TEST(NwpGrpcEndToEnd, TheEveryKeyExampleEntriesBuild)
{
  // NERIVANT_EXAMPLES_DIR is a compile-time macro pointing at the examples directory.
  const auto model = sdk::configuration::YamlConfigurationParser::ParseFile(
      std::string(NERIVANT_EXAMPLES_DIR) + "/every_key.yaml");
  ASSERT_NE(model, nullptr);
  // Only the nwp gRPC builders are registered, because this test calls the slot builders directly
  // rather than through ConfiguredSdk.
  sdk::configuration::Registry registry;
  RegisterNwpGrpcExporterBuilders(&registry);
  int built = 0;
  // A processor that is not simple, or whose exporter is not an nwp_grpc entry, yields null at one
  // of the two casts and adds nothing.
  for (const auto &processor : model->tracer_provider->processors)
  {
    const auto *simple =
        dynamic_cast<const sdk::configuration::SimpleSpanProcessorConfiguration *>(processor.get());
    const auto *entry =
        simple == nullptr
            ? nullptr
            : dynamic_cast<const sdk::configuration::NwpGrpcSpanExporterConfiguration *>(
                  simple->exporter.get());
    // The bool converts to 0 or 1, so each entry whose Build returns non-null adds one.
    built += entry != nullptr && registry.GetNwpGrpcSpanBuilder()->Build(entry) != nullptr;
  }
  for (const auto &reader : model->meter_provider->readers)
  {
    const auto *periodic =
        dynamic_cast<const sdk::configuration::PeriodicMetricReaderConfiguration *>(reader.get());
    const auto *entry =
        periodic == nullptr
            ? nullptr
            : dynamic_cast<const sdk::configuration::NwpGrpcPushMetricExporterConfiguration *>(
                  periodic->exporter.get());
    built +=
        entry != nullptr && registry.GetNwpGrpcPushMetricExporterBuilder()->Build(entry) != nullptr;
  }
  TestGrpcReceiver receiver;
  for (const auto &processor : model->logger_provider->processors)
  {
    const auto *simple =
        dynamic_cast<const sdk::configuration::SimpleLogRecordProcessorConfiguration *>(
            processor.get());
    // The entry is taken non-const because its endpoint is rewritten below.
    auto *entry = simple == nullptr
                      ? nullptr
                      : dynamic_cast<sdk::configuration::NwpGrpcLogRecordExporterConfiguration *>(
                            simple->exporter.get());
    if (entry == nullptr)
    {
      continue;
    }
    // Only the endpoint is replaced by the receiver's. The entry's other settings, including its
    // headers, are kept, which is where the metadata checked at the end comes from.
    entry->endpoint = receiver.Endpoint();
    auto exporter   = registry.GetNwpGrpcLogRecordBuilder()->Build(entry);
    ASSERT_NE(exporter, nullptr);
    ++built;
    std::vector<std::unique_ptr<sdk::logs::Recordable>> records;
    // The recordable is made by the exporter itself, then given a body that the receiver must
    // return unchanged.
    records.push_back(exporter->MakeRecordable());
    records.back()->SetBody("every key");
    EXPECT_EQ(exporter->Export(records), sdk::common::ExportResult::kSuccess);
  }
  // Three builds are expected across all three signals. The single logs request checked next means
  // one log export reached the receiver.
  EXPECT_EQ(built, 3);
  const auto logs = receiver.Requests<wire::ExportLogsRequest>("nerivant.nwp.v1.LogsService");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].resource_logs(0).scope_logs(0).log_records(0).body().string_value(),
            "every key");
  // This receiver serves only the log exports, so its first call is the log export, carrying the
  // example entry's headers.
  EXPECT_EQ(receiver.Calls()[0].Metadata("x-api-key"), "secret");
  EXPECT_EQ(receiver.Calls()[0].Metadata("x-tenant"), "a");
}
}  // namespace
}  // namespace nerivant::exporters::nwp
