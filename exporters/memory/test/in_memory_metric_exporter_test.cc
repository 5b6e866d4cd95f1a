/*
 * Tests InMemoryMetricExporter and InMemoryMetricData: a bounded store that drops its oldest
 * export, copies that outlive the exported resource and scope, Find, Take, Clear and shutdown. It
 * also tests builders for the gRPC slot and an extension name, with the preferences each takes
 * from its configuration. The last test runs exports from several threads while they are read.
 */
#include "nerivant/exporters/memory/in_memory_metric_exporter.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/sdk/configuration/extension_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_configuration.h"

namespace nerivant::exporter::memory
{
namespace
{
namespace metrics = sdk::metrics;

// An export whose resource and scope die as soon as it returns, as the
// SDK's may.
void ExportOnce(metrics::PushMetricExporter &exporter, const char *name, int64_t value)
{
  const sdk::resource::Resource resource(sdk::common::AttributeMap{{"service.name", "shop"}});
  auto scope = sdk::instrumentationscope::InstrumentationScope::Create("lib");
  metrics::MetricData metric;
  metric.instrument_descriptor.name = name;
  metric.point_data_attributes.push_back({{}, metrics::SumPointData{value, true}});
  // data holds raw pointers to the local resource and scope, which are freed when this function
  // returns; later reads succeed only on the store's copies.
  metrics::ResourceMetrics data{&resource, {{scope.get(), {metric}}}};
  // ASSERT inside a void helper ends only this helper on failure, not the calling test.
  ASSERT_EQ(exporter.Export(data), sdk::common::ExportResult::kSuccess);
}

int64_t ValueOf(const metrics::MetricData &metric)
{
  // Reads the int64 sum of the first point; nostd::get throws if the point or value holds another
  // alternative.
  return nostd::get<int64_t>(
      nostd::get<metrics::SumPointData>(metric.point_data_attributes.at(0).point_data).value);
}

TEST(InMemoryMetricExporterTest, KeepsCopiesUntilTakenOrCleared)
{
  // Capacity 2: after exports a=1, b=2 and a=3, the first is dropped, leaving b=2 and a=3.
  auto data = std::make_shared<InMemoryMetricData>(2);
  InMemoryMetricExporter exporter(data);
  ExportOnce(exporter, "a", 1);
  ExportOnce(exporter, "b", 2);
  ExportOnce(exporter, "a", 3);  // the oldest export goes

  EXPECT_EQ(data->Dropped(), 1u);
  const auto kept = data->Get();
  ASSERT_EQ(kept.size(), 2u);
  // The scope and resource of that export are already freed here, so these reads reach the copies.
  EXPECT_EQ(kept[0].scope_metrics.at(0).scope->GetName(), "lib");
  EXPECT_EQ(kept[0].resource.GetAttributes().size(), 1u);
  const auto found = data->Find("a");
  ASSERT_EQ(found.size(), 1u);
  // Only one "a" is found, with value 3, because the export with value 1 was dropped.
  EXPECT_EQ(ValueOf(found[0]), 3);

  EXPECT_EQ(data->Take().size(), 2u);
  EXPECT_TRUE(data->Get().empty());
  // This export lands after the Take and is removed by Clear, not by a second Take.
  ExportOnce(exporter, "c", 4);
  data->Clear();
  EXPECT_TRUE(data->Get().empty());

  EXPECT_TRUE(exporter.Shutdown());
  const metrics::ResourceMetrics empty;
  // Even an empty export fails after Shutdown, because the flag is checked before anything is
  // copied.
  EXPECT_EQ(exporter.Export(empty), sdk::common::ExportResult::kFailure);
}

// Any push exporter slot, and an extension name, can export into memory,
// each exporter with the preferences of its entry.
TEST(InMemoryMetricExporterTest, FillsAnyPushExporterSlot)
{
  auto data = std::make_shared<InMemoryMetricData>();
  sdk::configuration::Registry registry;
  SetInMemoryPushMetricExporterBuilder(&registry, PushMetricExporterSlot::kNwpGrpc, data);
  SetInMemoryExtensionPushMetricExporterBuilder(&registry, "mine", data);
  // Only the slots set above have builders.
  EXPECT_EQ(registry.GetNwpHttpPushMetricExporterBuilder(), nullptr);

  sdk::configuration::NwpGrpcPushMetricExporterConfiguration grpc;
  // With the low_memory preference, counters report delta temporality and observable counters
  // cumulative.
  grpc.temporality_preference = sdk::configuration::TemporalityPreference::low_memory;
  auto from_grpc              = registry.GetNwpGrpcPushMetricExporterBuilder()->Build(&grpc);
  EXPECT_EQ(from_grpc->GetAggregationTemporality(metrics::InstrumentType::kCounter),
            metrics::AggregationTemporality::kDelta);
  EXPECT_EQ(from_grpc->GetAggregationTemporality(metrics::InstrumentType::kObservableCounter),
            metrics::AggregationTemporality::kCumulative);

  sdk::configuration::ExtensionPushMetricExporterConfiguration extension;
  extension.name      = "mine";
  // The extension configuration carries no preferences, so this exporter is built with defaults.
  auto from_extension = registry.GetExtensionPushMetricExporterBuilder("mine")->Build(&extension);
  ExportOnce(*from_grpc, "grpc", 1);
  ExportOnce(*from_extension, "extension", 2);
  // Both exporters write into the one store, one export each.
  EXPECT_EQ(data->Get().size(), 2u);
}

// Exporters on several threads and a reader taking snapshots meanwhile:
// every export is seen exactly once.
TEST(InMemoryMetricExporterTest, ConcurrentExportsAndSnapshots)
{
  // The capacity of 100000 is far above the 1500 exports, so none is dropped and the count must be
  // exact.
  auto data = std::make_shared<InMemoryMetricData>(100000);
  std::atomic<int> running{3};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
  {
    threads.emplace_back(
        [&]
        {
          // Each thread has its own exporter over the shared store, so only the store's mutex
          // orders the adds.
          InMemoryMetricExporter exporter(data);
          for (int i = 0; i < 500; ++i)
          {
            ExportOnce(exporter, "m", 1);
          }
          --running;
        });
  }
  std::size_t taken = 0;
  // The main thread keeps reading until all three writers are done, then joins them and takes
  // whatever arrived after its last Take.
  while (running.load() > 0)
  {
    data->Get();
    taken += data->Take().size();
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
  taken += data->Take().size();
  EXPECT_EQ(taken, 1500u);
}
}  // namespace
}  // namespace nerivant::exporter::memory
