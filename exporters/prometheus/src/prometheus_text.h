// Writes collected metrics in the Prometheus text exposition format.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "nerivant/exporters/prometheus/prometheus_exporter.h"
#include "nerivant/sdk/metrics/resource_metrics.h"

namespace nerivant::inline v1::exporter::prometheus::detail
{
// The name a metric is exposed under: `name` translated by `strategy`, with
// the unit word and, for a monotonic sum (`counter`), "_total" appended when
// the strategy adds suffixes. `gauge` picks "ratio" for the unit "1".
std::string MetricName(std::string_view name,
                       std::string_view unit,
                       bool counter,
                       bool gauge,
                       TranslationStrategy strategy);

// Not thread-safe: one Write at a time (it reuses its buffers and remembers
// which name conflicts it has reported).
class TextWriter
{
public:
  explicit TextWriter(const PrometheusExporterOptions &options);

  // The exposition of `metrics`: families in the order their first metric
  // appears (target_info first), series sorted by label name within a line.
  // Metrics of several scopes that translate to one name share one family;
  // a metric whose name is taken by a family of another type is left out
  // and reported once.
  std::string Write(const sdk::metrics::ResourceMetrics &metrics);

  struct Label
  {
    std::string name;
    std::string value;  // already escaped for the exposition
  };

private:
  struct Family
  {
    std::string name;
    const char *type;
    std::string help;
    std::string body;
  };

  // Renders the point's labels, merged with the constant ones, into labels_text_.
  void RenderLabels(const sdk::common::AttributeMap &attributes,
                    const std::vector<Label> &constant);
  void SetConstantLabels(const sdk::metrics::ResourceMetrics &metrics);
  void SetScopeLabels(const sdk::metrics::ScopeMetrics &scope);

  const PrometheusExporterOptions options_;
  std::vector<Family> families_;
  std::vector<Label> resource_labels_;  // constant labels from the resource
  std::vector<Label> constant_labels_;  // resource and scope labels of the current scope
  std::vector<Label> point_labels_;     // reused: only the first point_label_count_ count
  std::size_t point_label_count_{0};
  std::vector<std::size_t> order_;
  std::string labels_text_;
  std::set<std::string> reported_conflicts_;
};
}  // namespace nerivant::inline v1::exporter::prometheus::detail
