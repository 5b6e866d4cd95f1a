// From file to receiver: a configuration with nwp_http exporters for spans
// and metrics, parsed, built with the default builders and the nwp HTTP
// registration, and used.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "configuration/log_capture.h"
#include "end_to_end_telemetry.h"
#include "nerivant/exporters/nwp/convert.h"
#include "nerivant/exporters/nwp_http/nwp_http_exporters.h"
#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/metrics_builders.h"
#include "nerivant/sdk/configuration/trace_builders.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/trace/tracer_provider.h"
#include "nwp_http_test_util.h"

namespace nerivant::exporters::nwp
{
namespace
{
using namespace testing;
using sdk::configuration::testing::LogCapture;
using ::testing::HasSubstr;

std::shared_ptr<sdk::configuration::Registry> NwpHttpRegistry()
{
  // Holds the default trace and metrics builders plus the nwp_http builders, so a parsed file can
  // build complete providers.
  auto registry = std::make_shared<sdk::configuration::Registry>();
  sdk::configuration::RegisterDefaultTraceBuilders(registry.get());
  sdk::configuration::RegisterDefaultMetricsBuilders(registry.get());
  RegisterNwpHttpExporterBuilders(registry.get());
  return registry;
}

// The configuration of both exporters, sending to `receiver`; `compression`
// is that of the span exporter.
std::string File(const TestReceiver &receiver, const std::string &compression)
{
  // Both 3600000 ms periods keep the batch processor and the periodic reader from exporting on a
  // timer during the test. Only the span entry sets headers, compression and JSON encoding. The
  // metric entry sets temporality and histogram aggregation, which become the exporter's
  // preferences.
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
          nwp_http:
            endpoint: )" +
         receiver.Url("/v1/traces") + R"(
            headers:
              - name: x-api-key
                value: secret
            headers_list: x-tenant=acme
            compression: )" +
         compression + R"(
            encoding: json
meter_provider:
  readers:
    - periodic:
        interval: 3600000
        exporter:
          nwp_http:
            endpoint: )" +
         receiver.Url("/v1/metrics") + R"(
            temporality_preference: delta
            default_histogram_aggregation: base2_exponential_bucket_histogram
)";
}

TEST(NwpHttpEndToEnd, SpansAndMetricsOfAFileReachTheReceiver)
{
  TestReceiver receiver;
  // Captures warnings and above, so a failed build can print them in the assertion message.
  LogCapture log(LogCapture::LogLevel::Warning);
  const auto model =
      sdk::configuration::YamlConfigurationParser::ParseString("e2e.yaml", File(receiver, "gzip"));
  ASSERT_NE(model, nullptr);
  const auto sdk = sdk::configuration::ConfiguredSdk::Create(NwpHttpRegistry(), model);
  ASSERT_NE(sdk, nullptr) << ::testing::PrintToString(log.Lines());

  SendEndToEndTelemetry(*sdk);

  // Decoded with kSettings[3], which has to match the span entry's JSON encoding and the gzip
  // compression passed in above.
  const auto spans = Received<wire::ExportSpansRequest>(receiver, "/v1/traces", kSettings[3]);
  // Only traces requests are checked for headers, because only the span entry sets them.
  for (const ReceivedRequest &request : receiver.Requests())
  {
    if (request.path == "/v1/traces")
    {
      EXPECT_EQ(request.Header("x-api-key"), "secret");
      EXPECT_EQ(request.Header("x-tenant"), "acme");
    }
  }

  // The metric entry sets neither encoding nor compression, and its requests are decoded with
  // kSettings[0].
  const auto metrics = Received<wire::ExportMetricsRequest>(receiver, "/v1/metrics", kSettings[0]);
  ExpectEndToEndTelemetry(spans, metrics);
}

// A setting the exporter cannot honour fails the build, which says which.
TEST(NwpHttpEndToEnd, AFileWithAnUnusableSettingBuildsNothing)
{
  TestReceiver receiver;
  const auto model =
      sdk::configuration::YamlConfigurationParser::ParseString("e2e.yaml", File(receiver, "zstd"));
  ASSERT_NE(model, nullptr);
  LogCapture log;
  // The unsupported compression makes Create return null and log the builder's message as an
  // Error, rather than letting the exception escape.
  EXPECT_EQ(sdk::configuration::ConfiguredSdk::Create(NwpHttpRegistry(), model), nullptr);
  EXPECT_THAT(
      log.Lines(LogCapture::LogLevel::Error),
      ::testing::ElementsAre(HasSubstr("Unsupported nwp compression (use gzip or none): zstd")));
}
}  // namespace
}  // namespace nerivant::exporters::nwp
