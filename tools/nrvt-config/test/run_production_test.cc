// The production example run by the tool against collectors inside the test:
// spans (with a client certificate) and log records over nwp_http with TLS, metrics over nwp_grpc
// with TLS, the collector endpoints, API key and certificate directory taken
// from the environment as the file expects them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "test_certificates.h"
#include "test_grpc_receiver.h"
#include "test_receiver.h"
#include "tool_runner.h"

using namespace nerivant::tools::testing;

namespace
{
namespace nwp = nerivant::exporters::nwp::testing;
namespace v1  = nerivant::nwp::v1;

// The string value of a resource attribute, or "" when absent.
std::string ResourceValue(const v1::Resource &resource, const std::string &key)
{
  for (const auto &attribute : resource.attributes())
  {
    if (attribute.key() == key)
    {
      return attribute.value().string_value();
    }
  }
  return "";
}

TEST(NrvtConfigRunProductionTest, EverySignalReachesItsCollector)
{
  const nwp::TestCertificates certificates;
  // The file names the client key client-key.pem.
  std::filesystem::create_symlink(certificates.client_key(), certificates.Path("client-key.pem"));
  // Spans come with a client certificate, log records without: the HTTP
  // collector accepts both.
  nwp::TestReceiver http({certificates.server_cert(), certificates.server_key(), ""});
  nwp::TestGrpcReceiver grpc(
      nwp::TestGrpcReceiver::Tls{certificates.server_cert(), certificates.server_key(), ""});

  // The gRPC endpoint by address: gRPC's DNS resolver (c-ares) leaks a few
  // bytes per process, which the AddressSanitizer run would report.
  const std::string environment =
      "NRVT_TLS_DIR=" + certificates.directory() +
      " COLLECTOR_ENDPOINT=https://localhost:" + std::to_string(http.port()) +
      " COLLECTOR_GRPC_ENDPOINT=https://127.0.0.1:" + std::to_string(grpc.port()) +
      " COLLECTOR_API_KEY=k3y SERVICE_NAME=shop TRACE_SAMPLE_RATIO=1";
  const std::string file = std::string(NERIVANT_EXAMPLES_DIR) + "/production.yaml";
  const ToolRun run      = RunTool("run --duration 1 --rate 20 " + file, environment);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::size_t spans = 0, logs = 0;
  for (const auto &request : http.Requests())
  {
    EXPECT_EQ(request.Header("x-api-key"), "k3y");
    EXPECT_EQ(request.Header("content-type"), "application/x-protobuf");
    if (request.path == "/v1/traces")
    {
      v1::ExportSpansRequest message;
      ASSERT_TRUE(message.ParseFromString(request.body));
      for (const auto &resource_spans : message.resource_spans())
      {
        EXPECT_EQ(ResourceValue(resource_spans.resource(), "service.name"), "shop");
        EXPECT_NE(ResourceValue(resource_spans.resource(), "host.name"), "");
        for (const auto &scope_spans : resource_spans.scope_spans())
        {
          spans += static_cast<std::size_t>(scope_spans.spans_size());
        }
      }
    }
    else
    {
      EXPECT_EQ(request.path, "/v1/logs");
      v1::ExportLogsRequest message;
      ASSERT_TRUE(message.ParseFromString(request.body));
      for (const auto &resource_logs : message.resource_logs())
      {
        for (const auto &scope_logs : resource_logs.scope_logs())
        {
          logs += static_cast<std::size_t>(scope_logs.log_records_size());
        }
      }
    }
  }
  EXPECT_GT(spans, 0u);
  EXPECT_GT(logs, 0u) << run.err;

  const auto metrics = grpc.Requests<v1::ExportMetricsRequest>("nerivant.nwp.v1.MetricsService");
  ASSERT_FALSE(metrics.empty());
  std::size_t points = 0;
  for (const auto &request : metrics)
  {
    for (const auto &resource_metrics : request.resource_metrics())
    {
      EXPECT_EQ(ResourceValue(resource_metrics.resource(), "service.name"), "shop");
      for (const auto &scope_metrics : resource_metrics.scope_metrics())
      {
        points += static_cast<std::size_t>(scope_metrics.metrics_size());
      }
    }
  }
  EXPECT_GT(points, 0u);
}
}  // namespace
