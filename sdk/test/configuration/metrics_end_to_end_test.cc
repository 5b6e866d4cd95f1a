// From a file to exported points: a meter provider with views, a meter
// configurator and two periodic readers exporting into memory is parsed,
// built, installed, and fed through the process-wide meter provider.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/exporters/memory/in_memory_metric_exporter.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/metrics_builders.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

namespace nerivant::sdk::configuration
{
namespace
{
namespace memory = nerivant::exporter::memory;

// Parses the YAML below, builds a ConfiguredSdk from it with the default metrics builders and
// in-memory exporters in the nwp_http and console slots, installs it, and records through the
// process-wide meter provider. The nwp_http reader, delta temporality with a counter limit of 3,
// exports into `delta`; the console reader exports into `cumulative`. One view renames and narrows
// the http histogram, another drops "secret", and the configurator disables meters matching
// noisy.*. Both intervals are an hour long, so only the explicit ForceFlush calls export.
constexpr const char *kConfiguration = R"(
file_format: "1.0"
resource:
  attributes:
    - {name: service.name, value: shop}
meter_provider:
  readers:
    - periodic:
        interval: 3600000
        exporter:
          nwp_http:
            endpoint: http://localhost:4318/v1/metrics
            temporality_preference: delta
        cardinality_limits:
          default: 50
          counter: 3
    - periodic:
        interval: 3600000
        exporter:
          console:
  views:
    - selector: {instrument_name: "http.*", instrument_type: histogram}
      stream:
        name: http.latency
        aggregation:
          explicit_bucket_histogram: {boundaries: [100, 10]}
        attribute_keys: {included: [route]}
    - selector: {instrument_name: secret}
      stream: {aggregation: {drop: }}
  exemplar_filter: always_off
  meter_configurator/development:
    default_config: {enabled: true}
    meters:
      - {name: "noisy.*", config: {enabled: false}}
)";

// Every point of the metrics named `name` in `data`, exported however often.
std::vector<sdk::metrics::PointDataAttributes> PointsOf(const memory::InMemoryMetricData &data,
                                                        const char *name)
{
  std::vector<sdk::metrics::PointDataAttributes> points;
  for (const auto &metric : data.Find(name))
  {
    // Points are concatenated across every export of the name, so two flushes can count a series
    // twice.
    points.insert(points.end(), metric.point_data_attributes.begin(),
                  metric.point_data_attributes.end());
  }
  return points;
}

TEST(MetricsEndToEndTest, MeasurementsArriveAsTheFileSays)
{
  // ParseString returns null when the text is refused, and the ASSERT stops the test there.
  auto model = YamlConfigurationParser::ParseString("metrics.yaml", kConfiguration);
  ASSERT_NE(model, nullptr);
  auto registry   = std::make_shared<Registry>();
  auto delta      = std::make_shared<memory::InMemoryMetricData>();
  auto cumulative = std::make_shared<memory::InMemoryMetricData>();
  RegisterDefaultMetricsBuilders(registry.get());
  // The nwp_http reader exports through this in-memory builder into `delta`.
  memory::SetInMemoryPushMetricExporterBuilder(registry.get(),
                                               memory::PushMetricExporterSlot::kNwpHttp, delta);
  memory::SetInMemoryPushMetricExporterBuilder(
      registry.get(), memory::PushMetricExporterSlot::kConsole, cumulative);
  auto sdk = ConfiguredSdk::Create(registry, model);
  ASSERT_NE(sdk, nullptr);
  ASSERT_NE(sdk->meter_provider, nullptr);
  // From here Provider::GetMeterProvider returns this SDK's provider, which the measurements below
  // rely on.
  sdk->Install();

  auto meter   = nerivant::metrics::Provider::GetMeterProvider()->GetMeter("shop.http", "1.0");
  auto latency = meter->CreateDoubleHistogram("http.server.duration", "", "ms");
  for (double v : {5.0, 50.0, 500.0})
  {
    // The view keeps only "route", so "method" is dropped; 5, 50 and 500 fall into (-inf, 10],
    // (10, 100] and (100, +inf), one each.
    latency->Record(v, {{"route", "/cart"}, {"method", "GET"}});
  }
  meter->CreateUInt64Counter("secret")->Add(1);
  auto requests = meter->CreateUInt64Counter("requests");
  for (int i = 0; i < 5; ++i)
  {
    // Five distinct ids, but the delta reader's counter limit of 3 caps its series.
    requests->Add(1, {{"id", i}});
  }
  // "noisy.lib" matches "noisy.*", whose config disables the meter, so this counter exports
  // nothing.
  nerivant::metrics::Provider::GetMeterProvider()
      ->GetMeter("noisy.lib")
      ->CreateUInt64Counter("chatter")
      ->Add(1);
  ASSERT_TRUE(sdk->meter_provider->ForceFlush());
  // Recorded between the flushes: the second delta export holds just this value, while the
  // cumulative export holds all four.
  latency->Record(7.0, {{"route", "/cart"}});
  ASSERT_TRUE(sdk->meter_provider->ForceFlush());

  // The view: renamed, boundaries sorted, attributes narrowed to the route.
  const auto delta_latency = delta->Find("http.latency");
  // Two exports, one from each ForceFlush.
  ASSERT_EQ(delta_latency.size(), 2u);
  EXPECT_EQ(delta_latency[0].aggregation_temporality, sdk::metrics::AggregationTemporality::kDelta);
  EXPECT_EQ(delta_latency[0].instrument_descriptor.unit, "ms");
  const auto &first = delta_latency[0].point_data_attributes.at(0);
  EXPECT_EQ(first.attributes, (sdk::common::AttributeMap{{"route", "/cart"}}));
  const auto &histogram = nostd::get<sdk::metrics::HistogramPointData>(first.point_data);
  // The file listed the boundaries as [100, 10]; they arrive sorted.
  EXPECT_EQ(histogram.boundaries, (std::vector<double>{10, 100}));
  EXPECT_EQ(histogram.counts, (std::vector<uint64_t>{1, 1, 1}));
  EXPECT_EQ(nostd::get<sdk::metrics::HistogramPointData>(
                delta_latency[1].point_data_attributes.at(0).point_data)
                .count,
            1u);
  const auto cumulative_latency = cumulative->Find("http.latency");
  ASSERT_EQ(cumulative_latency.size(), 2u);
  EXPECT_EQ(nostd::get<sdk::metrics::HistogramPointData>(
                cumulative_latency[1].point_data_attributes.at(0).point_data)
                .count,
            4u);

  // Dropped, disabled, and limited to three series by the first reader.
  EXPECT_TRUE(delta->Find("secret").empty());
  EXPECT_TRUE(delta->Find("chatter").empty());
  EXPECT_EQ(PointsOf(*delta, "requests").size(), 3u);
  // The console reader has no limit in the file, so all five series are exported at each of the
  // two flushes.
  EXPECT_EQ(PointsOf(*cumulative, "requests").size(), 5u * 2);

  // The resource of the file reaches the exports.
  const auto exports = delta->Get();
  ASSERT_FALSE(exports.empty());
  EXPECT_EQ(nostd::get<std::string>(exports[0].resource.GetAttributes().at("service.name")),
            "shop");
  // The scope carries the meter name given to GetMeter.
  EXPECT_EQ(exports[0].scope_metrics.at(0).scope->GetName(), "shop.http");

  // The provider is uninstalled before it is shut down.
  sdk->UnInstall();
  EXPECT_TRUE(sdk->meter_provider->Shutdown());
}
}  // namespace
}  // namespace nerivant::sdk::configuration
