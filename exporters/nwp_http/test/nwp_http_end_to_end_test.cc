// From file to receiver: a configuration with nwp_http exporters for spans
// and metrics, parsed, built with the default builders and the nwp HTTP
// registration, and used.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "configuration/log_capture.h"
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
  LogCapture log(LogCapture::LogLevel::Warning);
  const auto model =
      sdk::configuration::YamlConfigurationParser::ParseString("e2e.yaml", File(receiver, "gzip"));
  ASSERT_NE(model, nullptr);
  const auto sdk = sdk::configuration::ConfiguredSdk::Create(NwpHttpRegistry(), model);
  ASSERT_NE(sdk, nullptr) << ::testing::PrintToString(log.Lines());

  sdk->tracer_provider->GetTracer("e2e.tracer")->StartSpan("checkout")->End();
  auto meter   = sdk->meter_provider->GetMeter("e2e.meter");
  auto counter = meter->CreateUInt64Counter("orders");
  counter->Add(3);
  auto histogram = meter->CreateDoubleHistogram("latency");
  histogram->Record(2.5);
  ASSERT_TRUE(sdk->tracer_provider->ForceFlush());
  ASSERT_TRUE(sdk->meter_provider->ForceFlush());

  const auto spans = Received<wire::ExportSpansRequest>(receiver, "/v1/traces", kSettings[3]);
  ASSERT_EQ(spans.size(), 1u);
  const wire::ResourceSpans &resource_spans = spans[0].resource_spans(0);
  EXPECT_THAT(resource_spans.resource().ShortDebugString(), HasSubstr("string_value: \"e2e\""));
  EXPECT_EQ(resource_spans.scope_spans(0).scope().name(), "e2e.tracer");
  EXPECT_EQ(resource_spans.scope_spans(0).spans(0).name(), "checkout");
  for (const ReceivedRequest &request : receiver.Requests())
  {
    if (request.path == "/v1/traces")
    {
      EXPECT_EQ(request.Header("x-api-key"), "secret");
      EXPECT_EQ(request.Header("x-tenant"), "acme");
    }
  }

  const auto metrics = Received<wire::ExportMetricsRequest>(receiver, "/v1/metrics", kSettings[0]);
  ASSERT_EQ(metrics.size(), 1u);
  const wire::ScopeMetrics &scope_metrics = metrics[0].resource_metrics(0).scope_metrics(0);
  EXPECT_EQ(scope_metrics.scope().name(), "e2e.meter");
  ASSERT_EQ(scope_metrics.metrics_size(), 2);
  for (const wire::Metric &metric : scope_metrics.metrics())
  {
    if (metric.name() == "orders")
    {
      EXPECT_EQ(metric.sum().aggregation_temporality(), wire::AGGREGATION_TEMPORALITY_DELTA);
      EXPECT_EQ(metric.sum().data_points(0).value().as_int(), 3);
    }
    else
    {
      EXPECT_EQ(metric.name(), "latency");
      EXPECT_EQ(metric.exponential_histogram().data_points(0).count(), 1u);
    }
  }
}

// A setting the exporter cannot honour fails the build, which says which.
TEST(NwpHttpEndToEnd, AFileWithAnUnusableSettingBuildsNothing)
{
  TestReceiver receiver;
  const auto model =
      sdk::configuration::YamlConfigurationParser::ParseString("e2e.yaml", File(receiver, "zstd"));
  ASSERT_NE(model, nullptr);
  LogCapture log;
  EXPECT_EQ(sdk::configuration::ConfiguredSdk::Create(NwpHttpRegistry(), model), nullptr);
  EXPECT_THAT(
      log.Lines(LogCapture::LogLevel::Error),
      ::testing::ElementsAre(HasSubstr("Unsupported nwp compression (use gzip or none): zstd")));
}
}  // namespace
}  // namespace nerivant::exporters::nwp
