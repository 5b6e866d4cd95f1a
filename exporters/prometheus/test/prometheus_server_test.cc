// The exporter as a server: scrapes over HTTP while measurements arrive, the
// build failing on an address that cannot be bound, the example file served
// end to end, and a real Prometheus server scraping the exporter.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/exporters/prometheus/prometheus_exporter.h"
#include "nerivant/exporters/shipped/shipped_exporters.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/metrics/meter_context.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "promtool.h"

namespace nerivant::exporter::prometheus
{
namespace
{
namespace metrics = sdk::metrics;
using namespace std::chrono_literals;
using sdk::configuration::PrometheusPullMetricExporterConfiguration;
using sdk::configuration::Registry;

// A port nothing listens on right now.
uint16_t FreePort()
{
  // Binding to port 0 lets the system choose a port, which is read back with getsockname; the
  // socket is closed before returning.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family      = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A provider with the exporter as its reader, serving on a loopback port of
// its own.
struct Served
{
  // The resource's service.name "shop" appears as service_name="shop" on target_info.
  explicit Served(PrometheusExporterOptions options = Loopback())
  {
    exporter     = PrometheusExporterFactory::Create(std::move(options));
    auto context = metrics::MeterContextFactory::Create(
        nullptr, sdk::resource::Resource({{"service.name", "shop"}}), nullptr);
    context->AddMetricReader(exporter);
    provider = metrics::MeterProviderFactory::Create(std::move(context));
  }
  static PrometheusExporterOptions Loopback()
  {
    PrometheusExporterOptions options;
    options.host = "127.0.0.1";
    // Port 0 asks for any free port; GetPort reports the one actually bound.
    options.port = 0;
    return options;
  }
  httplib::Result Get(const char *path) const
  {
    httplib::Client client("127.0.0.1", exporter->GetPort());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client.Get(path);
  }

  std::shared_ptr<PrometheusExporter> exporter;
  std::unique_ptr<metrics::MeterProvider> provider;
};

TEST(PrometheusServerTest, ServesConcurrentScrapesWhileMeasurementsArrive)
{
  Served served;
  auto counter = served.provider->GetMeter("shop.lib", "1.2")->CreateUInt64Counter("requests");
  constexpr int kAdds = 2000;
  std::atomic<bool> failed{false};
  std::vector<std::thread> scrapers;
  for (int t = 0; t < 3; ++t)
  {
    // Three scrapers of 20 requests each run while the main thread adds, so scrapes overlap
    // measurement.
    scrapers.emplace_back(
        [&]
        {
          for (int i = 0; i < 20; ++i)
          {
            const auto response = served.Get("/metrics");
            if (!response || response->status != 200 ||
                response->get_header_value("Content-Type") !=
                    "text/plain; version=0.0.4; charset=utf-8")
            {
              // Failures are collected in an atomic flag and checked after the threads join.
              failed = true;
            }
          }
        });
  }
  for (int i = 0; i < kAdds; ++i)
  {
    counter->Add(1, {{"route", "/cart"}});
  }
  for (auto &scraper : scrapers)
  {
    scraper.join();
  }
  EXPECT_FALSE(failed);

  const auto response = served.Get("/metrics");
  ASSERT_TRUE(response);
  // Point labels come first, then the constant scope labels in name order; 2000 adds of 1 give
  // 2000.
  EXPECT_NE(response->body.find("requests_total{route=\"/cart\",nrvt_scope_name=\"shop.lib\","
                                "nrvt_scope_version=\"1.2\"} 2000\n"),
            std::string::npos)
      << response->body;
  EXPECT_EQ(testing::PromtoolCheckMetrics(response->body), "");
  ASSERT_TRUE(served.Get("/other"));
  // Any path other than /metrics answers 404.
  EXPECT_EQ(served.Get("/other")->status, 404);

  // Shutdown stops the server.
  EXPECT_TRUE(served.provider->Shutdown());
  EXPECT_FALSE(served.Get("/metrics"));
}

TEST(PrometheusServerTest, AnAddressThatCannotBeBoundFailsTheBuildNamingIt)
{
  Served taken;
  const uint16_t port = taken.exporter->GetPort();
  Registry registry;
  RegisterPrometheusPullMetricExporterBuilder(&registry);
  const auto *builder = registry.GetPrometheusPullMetricExporterBuilder();
  ASSERT_NE(builder, nullptr);

  struct Case
  {
    std::string host;
    std::size_t port;
    std::string message;
  };
  // The port is a std::size_t, so 70000 can reach the builder's range check. The first case reuses
  // the port `taken` is listening on.
  const Case cases[] = {
      {"127.0.0.1", port,
       "Prometheus exporter cannot listen on 127.0.0.1:" + std::to_string(port) +
           ": Address already in use"},
      {"no-such-host.invalid", 9464,
       "Prometheus exporter cannot listen on no-such-host.invalid:9464"},
      {"::1", port, "Prometheus exporter cannot listen on [::1]:" + std::to_string(port)},
      {"127.0.0.1", 70000, "Prometheus exporter port out of range: 70000"},
  };
  for (const Case &c : cases)
  {
    PrometheusPullMetricExporterConfiguration model;
    model.host = c.host;
    model.port = c.port;
    try
    {
      auto reader = builder->Build(&model);
      if (c.host == "::1" && reader)
      {
        continue;  // IPv6 loopback is a different address from 127.0.0.1: may bind
      }
      ADD_FAILURE() << c.host << " built";
    }
    catch (const sdk::configuration::UnsupportedException &e)
    {
      // rfind at 0 tests for a prefix, so any system error text after the message is allowed.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }

  // A dry build checks the settings and binds nothing.
  registry.SetBuildMode(sdk::configuration::BuildMode::kDry);
  PrometheusPullMetricExporterConfiguration model;
  model.host  = "127.0.0.1";
  model.port  = port;
  auto reader = builder->Build(&model);
  ASSERT_NE(reader, nullptr);
  // A dry build binds nothing, so the port reads 0.
  EXPECT_EQ(static_cast<PrometheusExporter &>(*reader).GetPort(), 0);
  model.port = 70000;
  // The range is still checked in a dry build.
  EXPECT_THROW(builder->Build(&model), sdk::configuration::UnsupportedException);
}

// examples/prometheus.yaml, built with every shipped builder and scraped.
TEST(PrometheusServerTest, TheExampleFileServesItsMetrics)
{
  const std::string port = std::to_string(FreePort());
  // Set before parsing; the client below connects to this port, so the example file must take its
  // listen address from these variables.
  setenv("NRVT_PROMETHEUS_HOST", "127.0.0.1", 1);
  setenv("NRVT_PROMETHEUS_PORT", port.c_str(), 1);
  const auto model = sdk::configuration::YamlConfigurationParser::ParseFile(
      std::string(NERIVANT_EXAMPLES_DIR) + "/prometheus.yaml");
  ASSERT_NE(model, nullptr);
  std::shared_ptr<Registry> registry = sdk::configuration::RegistryFactory::Create();
  RegisterShippedExporters(registry.get());
  auto sdk = sdk::configuration::ConfiguredSdk::Create(registry, model);
  ASSERT_NE(sdk, nullptr);
  sdk->Install();
  nerivant::metrics::Provider::GetMeterProvider()
      ->GetMeter("checkout")
      ->CreateDoubleHistogram("checkout.duration", "Time to check out", "s")
      ->Record(0.3, {{"payment", "card"}});

  httplib::Client client("127.0.0.1", std::stoi(port));
  const auto response = client.Get("/metrics");
  ASSERT_TRUE(response);
  // The bucket and count lines show the point labels, then the scope label, then the resource
  // label from the file.
  for (const char *expected : {
           "# TYPE target_info gauge\n",
           "target_info{",
           "# HELP checkout_duration_seconds Time to check out\n",
           "# TYPE checkout_duration_seconds histogram\n",
           "checkout_duration_seconds_bucket{payment=\"card\",nrvt_scope_name=\"checkout\","
           "service_name=\"my-service\",le=\"5\"} 1\n",
           "checkout_duration_seconds_count{payment=\"card\",nrvt_scope_name=\"checkout\","
           "service_name=\"my-service\"} 1\n",
       })
  {
    EXPECT_NE(response->body.find(expected), std::string::npos) << expected << response->body;
  }
  EXPECT_EQ(testing::PromtoolCheckMetrics(response->body), "");
  sdk->UnInstall();
  EXPECT_TRUE(sdk->Shutdown());
}

// A Prometheus server of its own, on loopback, with a temporary
// configuration and storage; stopped (and waited for) when destroyed.
class PrometheusServer
{
public:
  explicit PrometheusServer(uint16_t target_port)
  {
    char dir[] = "/tmp/nrvt_prometheus_XXXXXX";
    // mkdtemp replaces the X's in `dir` in place; dir_ keeps the resulting path.
    dir_       = mkdtemp(dir);
    port_      = FreePort();
    // One-second scrapes of the exporter under job "nrvt", which the test later finds on the
    // scraped series.
    std::ofstream(dir_ / "prometheus.yml")
        << "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
        << "scrape_configs:\n  - job_name: nrvt\n    static_configs:\n"
        << "      - targets: ['127.0.0.1:" << target_port << "']\n";
    const std::vector<std::string> args = {
        "prometheus",
        "--config.file=" + (dir_ / "prometheus.yml").string(),
        "--storage.tsdb.path=" + (dir_ / "data").string(),
        "--web.listen-address=127.0.0.1:" + std::to_string(port_),
    };
    std::vector<char *> argv;
    for (const auto &arg : args)
      argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir_ / "log").string();
    // The child's stdout goes to the log file and stderr is duplicated onto it, so Log() shows
    // both.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // If the spawn fails, pid_ is set to 0, so Started() is false and the destructor signals
    // nothing.
    if (posix_spawnp(&pid_, "prometheus", &actions, nullptr, argv.data(), environ) != 0)
      pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PrometheusServer()
  {
    // SIGTERM first, then polling every 50 ms for up to 10 s; after that, SIGKILL and a blocking
    // wait, so no child is left behind.
    if (pid_ > 0)
    {
      kill(pid_, SIGTERM);
      int status          = 0;
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (waitpid(pid_, &status, WNOHANG) == 0)
      {
        if (std::chrono::steady_clock::now() > deadline)
        {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(50ms);
      }
    }
    std::filesystem::remove_all(dir_);
  }
  bool Started() const { return pid_ > 0; }

  // The instant vector of `query`, or null while the server cannot answer.
  nlohmann::json Query(const std::string &query) const
  {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(1);
    client.set_read_timeout(2);
    const httplib::Params params = {{"query", query}};
    const auto response          = client.Get("/api/v1/query", params, httplib::Headers{});
    if (!response || response->status != 200)
      return nullptr;
    // Parsing with exceptions off yields a discarded value on bad JSON, which is then reported as
    // null.
    const auto body = nlohmann::json::parse(response->body, nullptr, false);
    if (body.is_discarded() || body.value("status", "") != "success")
      return nullptr;
    return body["data"]["result"];
  }
  std::string Log() const
  {
    std::ifstream in(dir_ / "log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  std::filesystem::path dir_;
  uint16_t port_{0};
  pid_t pid_{0};
};

TEST(PrometheusServerTest, ARealPrometheusServerScrapesTheSeries)
{
  // Skipped, not failed, when no prometheus binary is on the PATH.
  if (system("command -v prometheus > /dev/null 2>&1") != 0)
  {
    GTEST_SKIP() << "prometheus is not installed (scripts/install_deps.sh installs it)";
  }
  Served served;
  auto meter = served.provider->GetMeter("shop.lib", "1.2");
  meter->CreateUInt64Counter("orders", "Orders placed")->Add(5, {{"route", "/cart"}});
  meter->CreateDoubleHistogram("latency", "", "ms")->Record(7.5, {{"route", "/cart"}});

  PrometheusServer server(served.exporter->GetPort());
  ASSERT_TRUE(server.Started());
  nlohmann::json orders;
  nlohmann::json latency;
  // Polls every 250 ms for up to 60 s until both series have been scraped and stored.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline)
  {
    orders  = server.Query("orders_total");
    latency = server.Query("latency_milliseconds_count");
    if (orders.is_array() && !orders.empty() && latency.is_array() && !latency.empty())
      break;
    std::this_thread::sleep_for(250ms);
  }
  ASSERT_TRUE(orders.is_array() && orders.size() == 1u) << orders << "\n" << server.Log();
  const auto &series = orders[0];
  EXPECT_EQ(series["metric"]["__name__"], "orders_total");
  EXPECT_EQ(series["metric"]["job"], "nrvt");
  EXPECT_EQ(series["metric"]["route"], "/cart");
  EXPECT_EQ(series["metric"]["nrvt_scope_name"], "shop.lib");
  EXPECT_EQ(series["metric"]["nrvt_scope_version"], "1.2");
  // The query API returns sample values as strings.
  EXPECT_EQ(series["value"][1], "5");
  ASSERT_TRUE(latency.is_array() && latency.size() == 1u) << latency;
  // One recording of 7.5 ms gives a count of 1 under the "milliseconds" suffix.
  EXPECT_EQ(latency[0]["value"][1], "1");
  // Prometheus accepted the whole scrape: target_info arrived too.
  const auto target = server.Query("target_info");
  ASSERT_TRUE(target.is_array() && target.size() == 1u) << target;
  EXPECT_EQ(target[0]["metric"]["service_name"], "shop");
}
}  // namespace
}  // namespace nerivant::exporter::prometheus
