/*
 * Tests MetricReader's base behaviour through two stubs. FixedProducer returns one empty scope
 * with a chosen status, and TestReader reports cumulative temporality and collects once more from
 * inside OnShutdown. Collect is checked against each producer status and callback result. Shutdown
 * is raced from four threads to show that OnShutdown runs once and that collecting still works
 * inside it, and cardinality limits are checked to read back as set.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::sdk::metrics
{
namespace
{
// The produced points refer to this object's own resource_, which is public so the callback can
// check that the produced data reached it unchanged.
class FixedProducer final : public MetricProducer
{
public:
  explicit FixedProducer(Status status) : status_(status) {}
  Result Produce() noexcept override
  {
    Result result;
    result.points.resource = &resource_;
    result.points.scope_metrics.resize(1);
    result.status = status_;
    return result;
  }
  const resource::Resource resource_;

private:
  Status status_;
};

// Collects once more while shutting down, as a pushing reader does for its
// last export.
class TestReader final : public MetricReader
{
public:
  AggregationTemporality GetAggregationTemporality(InstrumentType) const noexcept override
  {
    return AggregationTemporality::kCumulative;
  }
  std::atomic<int> shutdowns{0};
  bool collected_while_shutting_down = false;

protected:
  bool OnForceFlush(Timeout) noexcept override { return true; }
  // Counts its runs for the run-once check and records whether Collect still succeeds while
  // shutdown is in progress.
  bool OnShutdown(Timeout) noexcept override
  {
    ++shutdowns;
    collected_while_shutting_down = Collect([](ResourceMetrics &) { return true; });
    return true;
  }
};

TEST(MetricReaderTest, CollectHandsTheProducedMetricsToTheCallback)
{
  using Status = MetricProducer::Status;
  struct Case
  {
    const char *name;
    bool has_producer;
    Status status;
    bool callback_result;
    bool called;
    bool result;
  };
  // The columns are: producer attached, producer status, callback return, then whether the
  // callback ran and what Collect returned. With no producer or on kFailure the callback never
  // runs and Collect fails. On kTimeout the partial points are still handed over and Collect
  // succeeds.
  const Case cases[] = {
      {"no producer", false, Status::kSuccess, true, false, false},
      {"success", true, Status::kSuccess, true, true, true},
      {"callback refuses", true, Status::kSuccess, false, true, false},
      {"timeout keeps partial points", true, Status::kTimeout, true, true, true},
      {"failure", true, Status::kFailure, true, false, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    FixedProducer producer(c.status);
    TestReader reader;
    if (c.has_producer)
    {
      reader.SetMetricProducer(&producer);
    }
    bool called       = false;
    const bool result = reader.Collect(
        [&](ResourceMetrics &metrics)
        {
          called = true;
          EXPECT_EQ(metrics.resource, &producer.resource_);
          EXPECT_EQ(metrics.scope_metrics.size(), 1u);
          return c.callback_result;
        });
    EXPECT_EQ(called, c.called);
    EXPECT_EQ(result, c.result);
  }
}

TEST(MetricReaderTest, ShutdownRunsOnceAndThenStopsCollecting)
{
  FixedProducer producer(MetricProducer::Status::kSuccess);
  TestReader reader;
  reader.SetMetricProducer(&producer);
  // A successful flush before shutdown is the baseline for the false one at the end.
  ASSERT_TRUE(reader.ForceFlush());

  std::atomic<int> succeeded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
  {
    threads.emplace_back(
        [&]
        {
          if (reader.Shutdown())
          {
            ++succeeded;
          }
        });
  }
  for (auto &thread : threads)
  {
    thread.join();
  }

  // Of four concurrent Shutdown calls, OnShutdown runs once and exactly one caller gets true.
  EXPECT_EQ(reader.shutdowns.load(), 1);
  EXPECT_EQ(succeeded.load(), 1);
  EXPECT_TRUE(reader.collected_while_shutting_down);
  EXPECT_TRUE(reader.IsShutdown());
  // Once shut down, both Collect and ForceFlush return false.
  EXPECT_FALSE(reader.Collect([](ResourceMetrics &) { return true; }));
  EXPECT_FALSE(reader.ForceFlush());
}

TEST(MetricReaderTest, CardinalityLimitsAreKeptAsSet)
{
  TestReader reader;
  EXPECT_EQ(reader.GetCardinalityLimits(), CardinalityLimits{});
  // The limits are compared as a whole, so every field has to read back unchanged.
  const CardinalityLimits limits{100, 5, 100, 100, 100, 100, 100, 100};
  reader.SetCardinalityLimits(limits);
  EXPECT_EQ(reader.GetCardinalityLimits(), limits);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
