/*
 * Tests the console metric exporter in two ways. The first test builds one ResourceMetrics holding
 * one metric of each point kind (sum, last value, explicit-bucket histogram and base-2 exponential
 * histogram). It checks that each expected fragment appears somewhere in the printed text, then
 * that an export after Shutdown fails. The second test registers the console push builder in a
 * registry and checks that the exporters it builds follow the configuration's temporality
 * preference and default histogram aggregation. The Metric helper wraps each point in otherwise
 * identical metric data, so only the point part of each printed line differs.
 */
#include "nerivant/exporters/console/console_metric_exporter.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/sdk/configuration/console_push_metric_exporter_configuration.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

namespace nerivant::exporter::console
{
namespace
{
namespace metrics = sdk::metrics;

// Every metric gets the same description, unit, value type, delta temporality and one attribute
// set; the expected lines print that set as {code=200, route="/a"}, with code first, the reverse
// of the order written here.
metrics::MetricData Metric(const char *name, metrics::InstrumentType type, metrics::PointType point)
{
  metrics::MetricData data;
  data.instrument_descriptor   = {name, "what it counts", "ms", type,
                                  metrics::InstrumentValueType::kInt64};
  // Delta temporality appears in the metric header as "(counter, unit ms, delta)".
  data.aggregation_temporality = metrics::AggregationTemporality::kDelta;
  data.point_data_attributes.push_back(
      {sdk::common::AttributeMap{{"route", "/a"}, {"code", int64_t{200}}}, std::move(point)});
  return data;
}

// Each part of an export, and each kind of point, shows up readably.
TEST(ConsoleMetricExporterTest, PrintsEveryKindOfPoint)
{
  const sdk::resource::Resource resource(sdk::common::AttributeMap{{"service.name", "shop"}});
  const auto scope = sdk::instrumentationscope::InstrumentationScope::Create("lib", "1.2");

  // Two boundaries give three buckets, so the three counts map to (-inf, 0], (0, 10] and (10,
  // +inf), as the expected histogram line shows.
  metrics::HistogramPointData histogram;
  histogram.boundaries = {0, 10};
  histogram.counts     = {1, 2, 0};
  histogram.sum        = int64_t{12};
  histogram.min        = int64_t{0};
  histogram.max        = int64_t{7};
  histogram.count      = 3;
  // With record_min_max false the expected line has no min or max; the negative buckets are left
  // at their defaults and print as "offset 0 []".
  metrics::Base2ExponentialHistogramPointData exponential;
  exponential.count                   = 2;
  exponential.sum                     = 3;
  exponential.record_min_max          = false;
  exponential.scale                   = 1;
  exponential.zero_count              = 1;
  exponential.positive_buckets.offset = -1;
  exponential.positive_buckets.counts = {1, 0};

  // The resource and scope are held by raw pointer, so the locals they point to must outlive every
  // Export call below.
  metrics::ResourceMetrics data;
  data.resource = &resource;
  data.scope_metrics.push_back(
      {scope.get(),
       {Metric("requests", metrics::InstrumentType::kCounter,
               metrics::SumPointData{int64_t{5}, true}),
        Metric("temperature", metrics::InstrumentType::kGauge,
               metrics::LastValuePointData{2.5, true, {}}),
        Metric("latency", metrics::InstrumentType::kHistogram, histogram),
        Metric("sizes", metrics::InstrumentType::kHistogram, exponential)}});

  std::ostringstream out;
  ConsoleMetricExporter exporter(out);
  ASSERT_EQ(exporter.Export(data), sdk::common::ExportResult::kSuccess);
  const std::string text = out.str();
  // Fragments are matched anywhere and in any order rather than as the exact output, since the
  // metric header also carries a start time; with no start time set, that time prints as the
  // epoch.
  for (const char *expected : {
           "resource: {service.name=\"shop\"}\n",
           "  scope: lib version 1.2\n",
           "    metric: requests (counter, unit ms, delta) \"what it counts\" from "
           "1970-01-01T00:00:00.000Z",
           "      {code=200, route=\"/a\"} sum 5 monotonic\n",
           "      {code=200, route=\"/a\"} last value 2.5\n",
           "histogram count 3 sum 12 min 0 max 7 buckets (-inf, 0]:1 (0, 10]:2 (10, +inf):0\n",
           "exponential histogram count 2 sum 3 scale 1 zero 1 positive offset -1 [1 0] negative "
           "offset 0 []\n",
       })
  {
    // On failure the whole printed text is streamed after the missing fragment, to show what was
    // written instead.
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
  }

  EXPECT_TRUE(exporter.Shutdown());
  // After Shutdown the same data is refused with kFailure.
  EXPECT_EQ(exporter.Export(data), sdk::common::ExportResult::kFailure);
}

// The registered builder gives each "console" entry its preferences.
TEST(ConsoleMetricExporterTest, RegisteredBuilderHonoursPreferences)
{
  sdk::configuration::Registry registry;
  RegisterConsolePushMetricExporterBuilder(&registry);
  ASSERT_NE(registry.GetConsolePushMetricExporterBuilder(), nullptr);

  sdk::configuration::ConsolePushMetricExporterConfiguration model;
  // Build reads the model through a pointer, so a default model gives cumulative temporality and
  // explicit-bucket histograms, and changing the model before the second Build gives a differently
  // configured exporter.
  auto cumulative = registry.GetConsolePushMetricExporterBuilder()->Build(&model);
  EXPECT_EQ(cumulative->GetAggregationTemporality(metrics::InstrumentType::kCounter),
            metrics::AggregationTemporality::kCumulative);
  EXPECT_EQ(cumulative->GetDefaultAggregationType(metrics::InstrumentType::kHistogram),
            metrics::AggregationType::kHistogram);

  model.temporality_preference = sdk::configuration::TemporalityPreference::delta;
  model.default_histogram_aggregation =
      sdk::configuration::DefaultHistogramAggregation::base2_exponential_bucket_histogram;
  auto delta = registry.GetConsolePushMetricExporterBuilder()->Build(&model);
  EXPECT_EQ(delta->GetAggregationTemporality(metrics::InstrumentType::kCounter),
            metrics::AggregationTemporality::kDelta);
  // With the delta preference, counters become delta but up-down counters stay cumulative, so the
  // preference does not apply to every instrument type alike.
  EXPECT_EQ(delta->GetAggregationTemporality(metrics::InstrumentType::kUpDownCounter),
            metrics::AggregationTemporality::kCumulative);
  EXPECT_EQ(delta->GetDefaultAggregationType(metrics::InstrumentType::kHistogram),
            metrics::AggregationType::kBase2ExponentialHistogram);
}
}  // namespace
}  // namespace nerivant::exporter::console
