// The text exposition a scrape serves: every kind of point, name and label
// translation, the scope, target and resource options, and promtool's
// verdict on the result.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/exporters/prometheus/prometheus_exporter.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/metrics/metric_producer.h"
#include "promtool.h"

namespace nerivant::exporter::prometheus
{
namespace
{
namespace metrics = sdk::metrics;
using Scope       = sdk::instrumentationscope::InstrumentationScope;

// Hands the exporter fixed data instead of a meter provider's.
class FixedProducer final : public metrics::MetricProducer
{
public:
  // Each call answers success with whatever `data` holds at that moment, so a test fills `data`
  // before it scrapes.
  Result Produce() noexcept override { return Result{data, Status::kSuccess, nullptr}; }
  // Filled by the fixture's Scrape or directly by a test; the resource and scope it points to are
  // fixture members, so they outlive every scrape.
  metrics::ResourceMetrics data;
};

// Builds one cumulative metric with a single point under `attributes`. The descriptor always says
// int64 counter, but the expected texts show that the point kind decides the family type: a
// non-monotonic sum or a last value becomes a gauge.
metrics::MetricData Metric(const std::string &name,
                           const std::string &unit,
                           metrics::PointType point,
                           sdk::common::AttributeMap attributes = {{"route", "/a"}})
{
  metrics::MetricData data;
  // The backslash and newline in the description let every test also check HELP escaping; they
  // come out as `\\` and `\n`.
  data.instrument_descriptor   = {name, "What it \\ counts\nmore", unit,
                                  metrics::InstrumentType::kCounter,
                                  metrics::InstrumentValueType::kInt64};
  data.aggregation_temporality = metrics::AggregationTemporality::kCumulative;
  data.point_data_attributes.push_back({std::move(attributes), std::move(point)});
  return data;
}

// The second field is the monotonic flag: true gives a counter family, while false (as for
// queue.depth below) gives a gauge.
metrics::SumPointData Counter(int64_t value)
{
  return metrics::SumPointData{value, true};
}

class PrometheusTextTest : public ::testing::Test
{
protected:
  // Wraps `metric_data` in one scope under the fixture's resource and scope, then scrapes with a
  // fresh exporter. It records a test failure and returns an empty string when the scrape yields
  // no value.
  std::string Scrape(const std::vector<metrics::MetricData> &metric_data,
                     PrometheusExporterOptions options = {})
  {
    producer.data.resource = &resource;
    // Cleared first so that repeated calls, as in the translation loop, never carry earlier
    // metrics into the next scrape.
    producer.data.scope_metrics.clear();
    producer.data.scope_metrics.push_back({scope.get(), metric_data});
    // A new exporter each call, so the options of one case never leak into the next.
    PrometheusExporter exporter(std::move(options));
    exporter.SetMetricProducer(&producer);
    auto body = exporter.Scrape();
    EXPECT_TRUE(body.has_value());
    return body.value_or("");
  }

  // Supplies the target_info labels; the expected text shows dots turned into underscores and the
  // labels sorted, so service_instance_id precedes service_name.
  const sdk::resource::Resource resource{
      sdk::common::AttributeMap{{"service.name", "shop"}, {"service.instance.id", "i-1"}}};
  // Its name and version become nrvt_scope_name and nrvt_scope_version on every sample unless
  // scope_info_enabled is false.
  const std::unique_ptr<Scope> scope = Scope::Create("shop.lib", "1.2");
  FixedProducer producer;
};

TEST_F(PrometheusTextTest, ServesEveryKindOfPointInTheTextFormat)
{
  metrics::HistogramPointData histogram;
  // Counts are per bucket but the output is cumulative: le="0" gets 1, le="10.5" gets 1+2=3, and
  // +Inf gets 6.
  histogram.boundaries = {0, 10.5};
  histogram.counts     = {1, 2, 3};
  histogram.sum        = 42.25;
  histogram.count      = 6;
  // At scale 0 the buckets are powers of two. The cumulative output is: le="-1" gets 1 from the
  // negative bucket, le="0" gets 2 after adding zero_count, le="4" gets 3, le="8" gets 4, and +Inf
  // gets 4.
  metrics::Base2ExponentialHistogramPointData exponential;
  exponential.count                   = 4;
  exponential.sum                     = 5;
  exponential.scale                   = 0;
  exponential.zero_count              = 1;
  exponential.positive_buckets.offset = 1;  // (2, 4], (4, 8]
  exponential.positive_buckets.counts = {1, 1};
  exponential.negative_buckets.offset = 0;  // [-2, -1)
  exponential.negative_buckets.counts = {1};

  // The unset gauge and the dropped point contribute nothing to the expected text. The classic
  // histogram is given no attributes, so its samples carry only the scope labels.
  const std::string text   = Scrape({
        Metric("http.requests", "{request}", Counter(7)),
        Metric("queue.depth", "1", metrics::SumPointData{int64_t{-3}, false}),
        Metric("cpu.utilization", "1", metrics::LastValuePointData{0.5, true, {}}),
        Metric("unset.gauge", "", metrics::LastValuePointData{}),  // nothing measured yet
        Metric("latency", "s", histogram, {}),
        Metric("payload", "By", exponential),
        Metric("dropped", "", metrics::DropPointData{}),
  });
  // Point attributes come before the scope labels in every label set.
  const std::string labels = R"(route="/a",nrvt_scope_name="shop.lib",nrvt_scope_version="1.2")";
  const std::string scope_only = R"(nrvt_scope_name="shop.lib",nrvt_scope_version="1.2")";
  const std::string help       = "What it \\\\ counts\\nmore";
  // target_info comes first, then each family in input order. The units map as follows:
  // "{request}" adds nothing, "1" becomes _ratio, "s" becomes _seconds and "By" becomes _bytes.
  // Only the monotonic sum gets _total and the counter type.
  EXPECT_EQ(text,
            "# HELP target_info Target metadata\n"
            "# TYPE target_info gauge\n"
            "target_info{service_instance_id=\"i-1\",service_name=\"shop\"} 1\n"
            "# HELP http_requests_total " +
                help +
                "\n"
                "# TYPE http_requests_total counter\n"
                "http_requests_total{" +
                labels +
                "} 7\n"
                "# HELP queue_depth_ratio " +
                help +
                "\n"
                "# TYPE queue_depth_ratio gauge\n"
                "queue_depth_ratio{" +
                labels +
                "} -3\n"
                "# HELP cpu_utilization_ratio " +
                help +
                "\n"
                "# TYPE cpu_utilization_ratio gauge\n"
                "cpu_utilization_ratio{" +
                labels +
                "} 0.5\n"
                "# HELP latency_seconds " +
                help +
                "\n"
                "# TYPE latency_seconds histogram\n"
                "latency_seconds_bucket{" +
                scope_only +
                ",le=\"0\"} 1\n"
                "latency_seconds_bucket{" +
                scope_only +
                ",le=\"10.5\"} 3\n"
                "latency_seconds_bucket{" +
                scope_only +
                ",le=\"+Inf\"} 6\n"
                "latency_seconds_sum{" +
                scope_only +
                "} 42.25\n"
                "latency_seconds_count{" +
                scope_only +
                "} 6\n"
                "# HELP payload_bytes " +
                help +
                "\n"
                "# TYPE payload_bytes histogram\n"
                "payload_bytes_bucket{" +
                labels +
                ",le=\"-1\"} 1\n"
                "payload_bytes_bucket{" +
                labels +
                ",le=\"0\"} 2\n"
                "payload_bytes_bucket{" +
                labels +
                ",le=\"4\"} 3\n"
                "payload_bytes_bucket{" +
                labels +
                ",le=\"8\"} 4\n"
                "payload_bytes_bucket{" +
                labels +
                ",le=\"+Inf\"} 4\n"
                "payload_bytes_sum{" +
                labels +
                "} 5\n"
                "payload_bytes_count{" +
                labels + "} 4\n");
  // promtool must report no lint finding or parse error; on failure the text is printed as well.
  EXPECT_EQ(testing::PromtoolCheckMetrics(text), "") << text;
}

// Each strategy on names with dots, units and counters.
TEST_F(PrometheusTextTest, TranslatesNamesAsTheStrategySays)
{
  struct Case
  {
    TranslationStrategy strategy;
    const char *name;
    const char *unit;
    bool counter;
    const char *expected;  // the TYPE line's name
  };
  using S            = TranslationStrategy;
  // Worked cases. "io..bytes/read" collapses its repeated dots and its slash to single
  // underscores, turns "By/s" into bytes_per_second and adds _total. "2xx" gains a leading
  // underscore. Suffixes already present are not repeated, and the unknown unit "kb" is kept as it
  // is. Names are quoted only when they stay non-classic.
  const Case cases[] = {
      {S::underscore_escaping_with_suffixes, "http.server.duration", "s", false,
       "http_server_duration_seconds"},
      {S::underscore_escaping_with_suffixes, "io..bytes/read", "By/s", true,
       "io_bytes_read_bytes_per_second_total"},
      {S::underscore_escaping_with_suffixes, "2xx", "", true, "_2xx_total"},
      {S::underscore_escaping_with_suffixes, "jobs_total", "", true, "jobs_total"},
      {S::underscore_escaping_with_suffixes, "wait_seconds", "s", false, "wait_seconds"},
      {S::underscore_escaping_with_suffixes, "size", "kb", false, "size_kb"},
      {S::underscore_escaping_without_suffixes, "http.server.duration", "s", true,
       "http_server_duration"},
      {S::no_utf8_escaping_with_suffixes, "http.server.duration", "s", true,
       "\"http.server.duration_seconds_total\""},
      {S::no_utf8_escaping_with_suffixes, "plain", "ms", false, "plain_milliseconds"},
      {S::no_translation, "http.server.duration", "s", true, "\"http.server.duration\""},
  };
  for (const Case &c : cases)
  {
    PrometheusExporterOptions options;
    options.translation_strategy = c.strategy;
    // Turned off so that only the tested family's lines appear.
    options.target_info_enabled  = false;
    const std::string text =
        c.counter
            ? Scrape({Metric(c.name, c.unit, Counter(1))}, options)
            : Scrape({Metric(c.name, c.unit, metrics::LastValuePointData{int64_t{1}, true, {}})},
                     options);
    const std::string type =
        std::string("# TYPE ") + c.expected + (c.counter ? " counter\n" : " gauge\n");
    // Only the TYPE line is searched for, so labels and HELP don't affect the verdict.
    EXPECT_NE(text.find(type), std::string::npos) << c.name << " " << c.unit << ":\n" << text;
  }
}

TEST_F(PrometheusTextTest, QuotesNamesThatAreNotClassicWhenNotEscaping)
{
  PrometheusExporterOptions options;
  options.translation_strategy = TranslationStrategy::no_translation;
  options.target_info_enabled  = false;
  // With scope labels off, each label set holds only the point's attributes.
  options.scope_info_enabled   = false;
  metrics::HistogramPointData histogram;
  histogram.boundaries   = {1};
  histogram.counts       = {1, 0};
  histogram.count        = 1;
  histogram.sum          = int64_t{1};
  const std::string text = Scrape(
      {Metric("a.b", "", Counter(2), {{"http.route", "/x"}}), Metric("h.x", "", histogram, {})},
      options);
  // A non-classic metric name moves inside the braces as the first quoted item, with the _bucket,
  // _sum and _count suffixes placed inside the quotes. The non-classic label name is quoted too,
  // and a sample without labels still needs braces to hold its name.
  EXPECT_EQ(text,
            "# HELP \"a.b\" What it \\\\ counts\\nmore\n"
            "# TYPE \"a.b\" counter\n"
            "{\"a.b\",\"http.route\"=\"/x\"} 2\n"
            "# HELP \"h.x\" What it \\\\ counts\\nmore\n"
            "# TYPE \"h.x\" histogram\n"
            "{\"h.x_bucket\",le=\"1\"} 1\n"
            "{\"h.x_bucket\",le=\"+Inf\"} 1\n"
            "{\"h.x_sum\"} 1\n"
            "{\"h.x_count\"} 1\n");
}

// Label names escaped, values escaped, names that escape alike joined, a
// point's attribute winning over a constant label; arrays as JSON.
TEST_F(PrometheusTextTest, EscapesLabelsAndNeverRepeatsAName)
{
  PrometheusExporterOptions options;
  options.target_info_enabled      = false;
  // Judging by the expected text, the first list selects resource attributes and the second
  // excludes some: service.name becomes a label while service.instance.id does not.
  options.resource_constant_labels = ResourceLabelFilter{{"service.*"}, {"service.instance.id"}};
  // "a.b" and "a_b" both escape to a_b, so their values are joined with ';'. "__name__" becomes
  // _name_. The point's nrvt_scope_name="mine" replaces the scope's name label, yet the scope
  // version stays. Booleans and doubles become their text.
  sdk::common::AttributeMap attributes{{"a.b", "x\"y"},        {"a_b", "back\\slash\nline"},
                                       {"__name__", "sneaky"}, {"nrvt_scope_name", "mine"},
                                       {"flag", true},         {"ratio", 0.25}};
  // An array attribute is written as a JSON array inside the label value, with its quotes escaped.
  attributes["list"]     = std::vector<std::string>{"p", "q"};
  const std::string text = Scrape({Metric("c", "", Counter(1), attributes)}, options);
  EXPECT_EQ(text,
            "# HELP c_total What it \\\\ counts\\nmore\n"
            "# TYPE c_total counter\n"
            "c_total{_name_=\"sneaky\",a_b=\"back\\\\slash\\nline;x\\\"y\",flag=\"true\","
            "list=\"[\\\"p\\\",\\\"q\\\"]\",nrvt_scope_name=\"mine\",ratio=\"0.25\","
            "nrvt_scope_version=\"1.2\",service_name=\"shop\"} 1\n")
      << text;
  EXPECT_EQ(testing::PromtoolCheckMetrics(text), "") << text;
}

TEST_F(PrometheusTextTest, ScopeAndTargetInfoCanBeTurnedOff)
{
  PrometheusExporterOptions options;
  options.scope_info_enabled  = false;
  options.target_info_enabled = false;
  // With both options off and no attributes, the sample has no braces at all.
  EXPECT_EQ(Scrape({Metric("c", "", Counter(1), {})}, options),
            "# HELP c_total What it \\\\ counts\\nmore\n"
            "# TYPE c_total counter\n"
            "c_total 1\n");
}

// Two meters with a metric of one name make one family; a name that a
// family of another type already holds is left out and reported once.
TEST_F(PrometheusTextTest, MergesFamiliesAcrossScopesAndLeavesOutConflicts)
{
  // Created without a version, so its samples carry only nrvt_scope_name.
  const auto other = Scope::Create("other");
  PrometheusExporterOptions options;
  options.target_info_enabled = false;
  producer.data.resource      = &resource;
  // Set directly because Scrape supports only one scope.
  producer.data.scope_metrics = {
      {scope.get(), {Metric("jobs", "", Counter(1), {})}},
      {other.get(),
       {Metric("jobs", "", Counter(2), {}),
        Metric("jobs_total", "", metrics::LastValuePointData{int64_t{5}, true, {}}, {})}}};
  PrometheusExporter exporter(options);
  exporter.SetMetricProducer(&producer);
  const std::string text = exporter.Scrape().value_or("");
  // One HELP/TYPE pair for both scopes; the two samples differ only in their scope labels and
  // follow scope order.
  EXPECT_EQ(text,
            "# HELP jobs_total What it \\\\ counts\\nmore\n"
            "# TYPE jobs_total counter\n"
            "jobs_total{nrvt_scope_name=\"shop.lib\",nrvt_scope_version=\"1.2\"} 1\n"
            "jobs_total{nrvt_scope_name=\"other\"} 2\n");
  EXPECT_EQ(testing::PromtoolCheckMetrics(text), "") << text;
}

TEST_F(PrometheusTextTest, ScrapesNothingWithoutAProducer)
{
  // SetMetricProducer is never called, so Scrape returns no value rather than an empty body.
  PrometheusExporter exporter({});
  EXPECT_FALSE(exporter.Scrape().has_value());
}
}  // namespace
}  // namespace nerivant::exporter::prometheus
