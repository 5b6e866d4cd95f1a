/*
 * Serves the current metrics over HTTP: Start builds an httplib server whose /metrics handler
 * calls Scrape, which collects through the MetricReader base and renders with the TextWriter while
 * holding a mutex. The server listens on a thread of its own, and OnShutdown stops it and joins
 * that thread. MakePrometheusExporterOptions turns a configuration model into options. The
 * registered builder makes an exporter from those options and starts it unless the registry is in
 * a dry run, turning a bind failure into an UnsupportedException.
 */
#include "nerivant/exporters/prometheus/prometheus_exporter.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "prometheus_text.h"

namespace nerivant::inline v1::exporter::prometheus
{
namespace detail
{
// Server state owned by the exporter; `listened` is set by the serving thread once
// listen_after_bind returns, so Start's wait also ends when serving stops before is_running was
// ever seen true.
struct Server
{
  httplib::Server http;
  std::thread thread;
  uint16_t port{0};
  std::atomic<bool> listened{false};
};
}  // namespace detail

namespace
{
// The text exposition format, version 0.0.4.
constexpr const char *kContentType = "text/plain; version=0.0.4; charset=utf-8";

// Scrapes are rare and short; two workers let one slow scraper not hold up
// another without idling a thread per core.
constexpr std::size_t kServerThreads = 2;

// Brackets any host containing ':' as IPv6, so "::1" with port 9464 gives "[::1]:9464"; used only
// in messages.
std::string Address(const std::string &host, uint16_t port)
{
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

class PrometheusPullMetricExporterBuilderImpl final
    : public sdk::configuration::PrometheusPullMetricExporterBuilder
{
public:
  explicit PrometheusPullMetricExporterBuilderImpl(const sdk::configuration::Registry *registry)
      : registry_(registry)
  {
  }

  std::unique_ptr<sdk::metrics::MetricReader> Build(
      const sdk::configuration::PrometheusPullMetricExporterConfiguration *model) const override
  {
    // The options are made first, so a port above 65535 throws UnsupportedException even in a dry
    // run.
    auto exporter = std::make_unique<PrometheusExporter>(MakePrometheusExporterOptions(*model));
    if (registry_->IsDryRun())
    {
      return exporter;  // checked, never bound: serves nothing
    }
    try
    {
      exporter->Start();
    }
    catch (const std::runtime_error &e)
    {
      // Rethrown as the configuration's exception type, keeping the message that names host and
      // port.
      throw sdk::configuration::UnsupportedException(e.what());
    }
    return exporter;
  }

private:
  const sdk::configuration::Registry *registry_;
};
}  // namespace

// writer_ is built from the member options_, not from the moved-from parameter, which relies on
// options_ being declared before writer_.
PrometheusExporter::PrometheusExporter(PrometheusExporterOptions options)
    : options_(std::move(options)), writer_(std::make_unique<detail::TextWriter>(options_))
{
}

PrometheusExporter::~PrometheusExporter()
{
  // The /metrics handler captures this, so the server must be stopped before the members it uses
  // are destroyed.
  Shutdown();
}

void PrometheusExporter::Start()
{
  auto server                 = std::make_unique<detail::Server>();
  server->http.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  // Short, so that Shutdown does not wait long for an idle kept-alive
  // connection of the scraper.
  server->http.set_keep_alive_timeout(1);
  // SO_REUSEADDR lets a restarted process bind while old connections linger;
  // the library's default adds SO_REUSEPORT, which would let a second server
  // share a port already in use instead of failing.
  server->http.set_socket_options(
      [](auto socket)
      {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
      });
  server->http.Get("/metrics",
                   [this](const httplib::Request &, httplib::Response &response)
                   {
                     std::optional<std::string> body = Scrape();
                     if (!body)
                     {
                       // With no body (no meter provider, shut down, or a writer exception) the
                       // scraper gets 503 rather than an empty 200.
                       response.status = 503;
                       response.set_content("metrics are not being collected\n", "text/plain");
                       return;
                     }
                     response.set_content(*body, kContentType);
                   });
  // Cleared so that a bind failure which sets no errno gets the generic message instead of a stale
  // error.
  errno    = 0;
  int port = options_.port;
  // bind_to_any_port returns the chosen port or a non-positive value on failure; the false of
  // bind_to_port is mapped to -1 so both failures meet in one check.
  if (port == 0)
  {
    port = server->http.bind_to_any_port(options_.host);
  }
  else if (!server->http.bind_to_port(options_.host, port))
  {
    port = -1;
  }
  if (port <= 0)
  {
    const int error = errno;
    // The message names the configured port, so with port 0 it reads "host:0".
    throw std::runtime_error("Prometheus exporter cannot listen on " +
                             Address(options_.host, options_.port) +
                             (error != 0 ? std::string(": ") + std::strerror(error)
                                         : std::string(": cannot bind this address")));
  }
  server->port   = static_cast<uint16_t>(port);
  // The thread captures the raw pointer, which stays valid after the unique_ptr moves into
  // server_, since moving it does not move the object.
  server->thread = std::thread(
      [raw = server.get()]
      {
        raw->http.listen_after_bind();
        raw->listened = true;
      });
  // The server ignores stop() until it runs: wait, so that a Shutdown right
  // after Start cannot leave it listening.
  while (!server->http.is_running() && !server->listened)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server_ = std::move(server);
  NRVT_LOG_DEBUG("[Prometheus Exporter] serving on " << Address(options_.host, server_->port));
}

uint16_t PrometheusExporter::GetPort() const noexcept
{
  return server_ ? server_->port : 0;
}

std::optional<std::string> PrometheusExporter::Scrape()
{
  // Holding the mutex across Collect serializes concurrent scrapes, so two collections never
  // render at once.
  std::lock_guard<std::mutex> lock(scrape_mutex_);
  std::optional<std::string> body;
  Collect(
      [this, &body](sdk::metrics::ResourceMetrics &metrics)
      {
        try
        {
          body = writer_->Write(metrics);
        }
        catch (const std::exception &e)
        {
          NRVT_LOG_ERROR("[Prometheus Exporter] scrape failed: " << e.what());
        }
        // Tells Collect whether the callback succeeded; a writer exception is logged and leaves
        // body empty, which the handler turns into 503.
        return body.has_value();
      });
  return body;
}

sdk::metrics::AggregationTemporality PrometheusExporter::GetAggregationTemporality(
    sdk::metrics::InstrumentType) const noexcept
{
  // Every instrument type is cumulative, matching the running totals Prometheus expects.
  return sdk::metrics::AggregationTemporality::kCumulative;
}

bool PrometheusExporter::OnForceFlush(Timeout) noexcept
{
  // Nothing is buffered between scrapes, so there is nothing to flush.
  return true;
}

bool PrometheusExporter::OnShutdown(Timeout) noexcept
{
  // Null before Start and in a dry build; stop makes listen_after_bind return, and the join then
  // waits for the serving thread to end.
  if (server_)
  {
    server_->http.stop();
    if (server_->thread.joinable())
    {
      server_->thread.join();
    }
  }
  return true;
}

std::unique_ptr<PrometheusExporter> PrometheusExporterFactory::Create(
    PrometheusExporterOptions options)
{
  auto exporter = std::make_unique<PrometheusExporter>(std::move(options));
  exporter->Start();
  return exporter;
}

PrometheusExporterOptions MakePrometheusExporterOptions(
    const sdk::configuration::PrometheusPullMetricExporterConfiguration &model)
{
  // Checked before narrowing to uint16_t, where for example 70000 would otherwise wrap to 4464.
  if (model.port > 65535)
  {
    throw sdk::configuration::UnsupportedException("Prometheus exporter port out of range: " +
                                                   std::to_string(model.port));
  }
  PrometheusExporterOptions options;
  options.host                 = model.host;
  options.port                 = static_cast<uint16_t>(model.port);
  options.scope_info_enabled   = model.scope_info_enabled;
  options.target_info_enabled  = model.target_info_enabled;
  options.translation_strategy = model.translation_strategy;
  if (model.resource_constant_labels)
  {
    ResourceLabelFilter filter;
    // An absent included or excluded list stays empty, and an empty included list matches every
    // key.
    if (model.resource_constant_labels->included)
      filter.included = model.resource_constant_labels->included->string_array;
    if (model.resource_constant_labels->excluded)
      filter.excluded = model.resource_constant_labels->excluded->string_array;
    options.resource_constant_labels = std::move(filter);
  }
  return options;
}

void RegisterPrometheusPullMetricExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetPrometheusPullMetricExporterBuilder(
      std::make_unique<PrometheusPullMetricExporterBuilderImpl>(registry));
}
}  // namespace nerivant::inline v1::exporter::prometheus
