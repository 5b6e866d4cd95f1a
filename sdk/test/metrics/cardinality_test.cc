// Cardinality limits: which limit applies, the overflow series, sums kept
// whole, and memory bounded whatever the number of attribute sets.
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metrics_test_util.h"

namespace nerivant::sdk::metrics
{
namespace
{
using testing::FindMetric;
using testing::TestReader;

const common::AttributeMap kOverflow{{"nerivant.metric.overflow", true}};

int64_t SumOf(const MetricData &metric)
{
  int64_t sum = 0;
  for (const auto &point : metric.point_data_attributes)
  {
    sum += nostd::get<int64_t>(nostd::get<SumPointData>(point.point_data).value);
  }
  return sum;
}

std::shared_ptr<TestReader> ReaderWithLimits(const CardinalityLimits &limits)
{
  auto reader = std::make_shared<TestReader>();
  reader->SetCardinalityLimits(limits);
  return reader;
}

CardinalityLimits CounterLimit(std::size_t limit)
{
  CardinalityLimits limits;
  limits.counter = limit;
  return limits;
}

// A stream's limit is the view's, else the reader's for the instrument
// kind, else 2000; it counts the overflow series.
TEST(CardinalityTest, WhichLimitApplies)
{
  struct Case
  {
    const char *name;
    std::size_t view_limit;  // 0: no view
    CardinalityLimits reader_limits;
    int distinct_sets;
    std::size_t series;
  };
  CardinalityLimits histogram_only;
  histogram_only.histogram = 3;
  const Case cases[]       = {
            {"the view's limit wins", 5, CounterLimit(10), 50, 5},
            {"else the reader's for the kind", 0, CounterLimit(10), 50, 10},
            {"another kind's limit does not apply", 0, histogram_only, 2500, 2000},
            {"the default", 0, CardinalityLimits{}, 2500, 2000},
            {"a limit of 1 puts everything in overflow", 1, CardinalityLimits{}, 10, 1},
            {"under the limit nothing overflows", 0, CounterLimit(10), 9, 9},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ViewRegistry> views;
    if (c.view_limit != 0)
    {
      views = ViewRegistryFactory::Create();
      views->AddView(std::make_unique<InstrumentSelector>(InstrumentType::kCounter, "*", ""),
                     std::make_unique<MeterSelector>("", "", ""),
                     std::make_unique<View>("", "", AggregationType::kSum,
                                            std::make_shared<AggregationConfig>(c.view_limit)));
    }
    auto reader   = ReaderWithLimits(c.reader_limits);
    auto provider = testing::MakeProvider({reader}, std::move(views));
    auto counter  = provider->GetMeter("scope")->CreateUInt64Counter("c");
    for (int i = 0; i < c.distinct_sets; ++i)
    {
      counter->Add(1, {{"id", i}});
    }
    const auto metrics = reader->Take();
    ASSERT_NE(FindMetric(metrics, "c"), nullptr);
    const MetricData &metric = *FindMetric(metrics, "c");
    EXPECT_EQ(metric.point_data_attributes.size(), c.series);
    EXPECT_EQ(SumOf(metric), c.distinct_sets);
    const bool overflowed = static_cast<std::size_t>(c.distinct_sets) > c.series;
    EXPECT_EQ(testing::FindPoint<SumPointData>(metric, kOverflow) != nullptr, overflowed);
  }
}

std::size_t HeapInUse()
{
  return mallinfo2().uordblks;
}

// A million distinct attribute sets: limit - 1 series of their own, one
// overflow series holding the rest, nothing lost, and the memory of a few
// series rather than of a million.
TEST(CardinalityTest, MillionDistinctSetsStayBounded)
{
  constexpr int kSets  = 1000000;
  constexpr int kLimit = 100;
  auto reader          = ReaderWithLimits(CounterLimit(kLimit));
  auto provider        = testing::MakeProvider({reader});
  auto counter         = provider->GetMeter("scope")->CreateUInt64Counter("c");
  for (int i = 0; i < kLimit; ++i)
  {
    counter->Add(1, {{"id", i}, {"kind", "warm-up"}});
  }
  const std::size_t before = HeapInUse();
  for (int i = kLimit; i < kSets; ++i)
  {
    counter->Add(1, {{"id", i}, {"kind", "warm-up"}});
  }
  const std::size_t growth = HeapInUse() - before;

  const auto metrics       = reader->Take();
  const MetricData &metric = *FindMetric(metrics, "c");
  EXPECT_EQ(metric.point_data_attributes.size(), static_cast<std::size_t>(kLimit));
  EXPECT_EQ(SumOf(metric), kSets);
  const auto *overflow = testing::FindPoint<SumPointData>(metric, kOverflow);
  ASSERT_NE(overflow, nullptr);
  EXPECT_EQ(nostd::get<int64_t>(overflow->value), kSets - (kLimit - 1));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers' allocators are not seen by mallinfo.
  EXPECT_LT(growth, 64u * 1024u) << "recording into the overflow series allocated";
#else
  (void)growth;
#endif
}

// Each reader applies its own limit to the sets it sees; sums stay whole for
// both, and a delta reader's series stay bounded across collections.
TEST(CardinalityTest, EachReaderHasItsOwnLimit)
{
  auto small = ReaderWithLimits(CounterLimit(3));
  auto large = ReaderWithLimits(CounterLimit(10));
  auto delta = std::make_shared<TestReader>(testing::Delta());
  delta->SetCardinalityLimits(CounterLimit(4));
  auto provider = testing::MakeProvider({small, large, delta});
  auto counter  = provider->GetMeter("scope")->CreateUInt64Counter("c");
  for (int round = 0; round < 3; ++round)
  {
    for (int i = 0; i < 20; ++i)
    {
      counter->Add(1, {{"id", i + round * 20}});
    }
    const auto from_delta = delta->Take();
    EXPECT_LE(FindMetric(from_delta, "c")->point_data_attributes.size(), 4u);
    EXPECT_EQ(SumOf(*FindMetric(from_delta, "c")), 20);
  }
  const auto from_small = small->Take();
  const auto from_large = large->Take();
  EXPECT_EQ(FindMetric(from_small, "c")->point_data_attributes.size(), 3u);
  EXPECT_EQ(FindMetric(from_large, "c")->point_data_attributes.size(), 10u);
  EXPECT_EQ(SumOf(*FindMetric(from_small, "c")), 60);
  EXPECT_EQ(SumOf(*FindMetric(from_large, "c")), 60);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
