// The Prometheus pull exporter: a metric reader that serves the current
// metrics in the Prometheus text exposition format on each scrape, its
// options, and the registration of its builder for "prometheus/development"
// entries of a configuration.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/configuration/translation_strategy.h"
#include "nerivant/sdk/metrics/metric_reader.h"

namespace nerivant::inline v1::exporter::prometheus
{
using sdk::configuration::TranslationStrategy;

// Which resource attributes are copied onto every series as labels: those
// whose key matches one of the `included` patterns ("*" any run, "?" one
// character; every key when `included` is empty) and none of `excluded`.
struct ResourceLabelFilter
{
  std::vector<std::string> included;
  std::vector<std::string> excluded;
};

struct PrometheusExporterOptions
{
  // Address served on: a host name or an IPv4 or IPv6 address. Port 0 takes
  // any free port (see PrometheusExporter::GetPort). Default: localhost:9464.
  std::string host{"localhost"};
  uint16_t port{9464};

  // Each series carries its meter's name and version as the labels
  // "nrvt_scope_name" and "nrvt_scope_version". Default: true.
  bool scope_info_enabled{true};

  // A gauge "target_info" of value 1 carries every resource attribute as a
  // label, once per scrape. Default: true.
  bool target_info_enabled{true};

  // Resource attributes that become labels of every series. Default: none.
  std::optional<ResourceLabelFilter> resource_constant_labels;

  // How metric and label names become Prometheus names:
  //   underscore_escaping_with_suffixes: every character outside
  //     [a-zA-Z0-9_:] (metric names) or [a-zA-Z0-9_] (label names) becomes
  //     "_", runs of "_" shrink to one, a leading digit gets a "_" before
  //     it; the unit is appended as a word ("ms" gives "_milliseconds",
  //     "By/s" "_bytes_per_second", annotations in braces are dropped) and
  //     monotonic sums end in "_total".
  //   underscore_escaping_without_suffixes: the same escaping, no unit and
  //     no "_total".
  //   no_utf8_escaping_with_suffixes: names are kept as written, with the
  //     suffixes; a name that is not a classic Prometheus name is written
  //     quoted, which only servers that accept UTF-8 names (3.0 and later)
  //     can read.
  //   no_translation: names kept as written, without suffixes, quoted where
  //     needed, as above.
  // Default: underscore_escaping_with_suffixes.
  TranslationStrategy translation_strategy{TranslationStrategy::underscore_escaping_with_suffixes};
};

namespace detail
{
class TextWriter;
struct Server;
}  // namespace detail

// Collects from its meter provider on every scrape of
// http://host:port/metrics; nothing is collected between scrapes. Each
// family has HELP (the instrument's description, or its name when it has
// none) and TYPE lines. Sums and
// histograms are cumulative. Exponential histograms are served as classic
// histograms whose bucket bounds are the exponential buckets' bounds.
// Concurrent scrapes are served one collection at a time.
class PrometheusExporter final : public sdk::metrics::MetricReader
{
public:
  explicit PrometheusExporter(PrometheusExporterOptions options);
  ~PrometheusExporter() override;

  // Binds the address and starts serving on a thread of its own. Throws
  // std::runtime_error naming host and port when the address cannot be
  // bound (port in use, unknown host). REQUIRES: called at most once.
  void Start();

  // The port served on once started (the one chosen when the options asked
  // for port 0); 0 before Start.
  uint16_t GetPort() const noexcept;

  // One scrape's body, as served: the current metrics in the text format.
  // Empty when nothing can be collected (no meter provider, shut down).
  std::optional<std::string> Scrape();

  sdk::metrics::AggregationTemporality GetAggregationTemporality(
      sdk::metrics::InstrumentType instrument_type) const noexcept override;

private:
  bool OnForceFlush(Timeout timeout) noexcept override;
  // Stops the server; scrapes in progress finish first.
  bool OnShutdown(Timeout timeout) noexcept override;

  const PrometheusExporterOptions options_;
  std::mutex scrape_mutex_;
  std::unique_ptr<detail::TextWriter> writer_;
  std::unique_ptr<detail::Server> server_;
};

class PrometheusExporterFactory
{
public:
  // A started exporter. Throws std::runtime_error as Start does.
  static std::unique_ptr<PrometheusExporter> Create(PrometheusExporterOptions options);
};

// The options a "prometheus/development" entry describes. Throws
// sdk::configuration::UnsupportedException when the port is above 65535.
PrometheusExporterOptions MakePrometheusExporterOptions(
    const sdk::configuration::PrometheusPullMetricExporterConfiguration &model);

// Fills the registry's Prometheus pull exporter slot: each entry gets a
// started exporter; an address that cannot be bound fails the build with an
// sdk::configuration::UnsupportedException naming host and port. In a dry
// build the exporter is checked but never bound: it serves nothing.
void RegisterPrometheusPullMetricExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporter::prometheus
