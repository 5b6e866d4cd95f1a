// Cardinality limits: which limit applies, the overflow series, sums kept
// whole, and memory bounded whatever the number of attribute sets.
#include <malloc.h>

#include <algorithm>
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
// Totals of attribute sets {id: i}, observed in the order of `order`.
struct ObservedTotals
{
  std::vector<int> order;
  std::vector<int64_t> totals;  // by id
};

void ObserveTotals(nerivant::metrics::ObserverResult result, void *state)
{
  const auto &observed = *static_cast<ObservedTotals *>(state);
  auto *observer       = nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result);
  for (int id : observed.order)
  {
    observer->Observe(observed.totals[id], {{"id", int64_t{id}}});
  }
}

// Which observed sets have a series of their own does not change between
// collections while they keep being observed, whatever the order of the
// observations and however many new sets arrive: a delta point is then the
// growth of one and the same set of totals, and the deltas add up to the
// true growth.
TEST(CardinalityTest, ObservableSeriesKeepTheirPlace)
{
  CardinalityLimits limits;
  limits.observable_counter = 11;
  auto reader               = std::make_shared<TestReader>(testing::Delta());
  reader->SetCardinalityLimits(limits);
  auto provider   = testing::MakeProvider({reader});
  auto observable = provider->GetMeter("scope")->CreateInt64ObservableCounter("o");
  ObservedTotals observed;
  observed.totals.assign(60, 1000);
  for (int id = 0; id < 20; ++id)
  {
    observed.order.push_back(id);
  }
  observable->AddCallback(ObserveTotals, &observed);
  const auto own_sets = [](const MetricData &metric)
  {
    std::vector<common::AttributeMap> sets;
    for (const auto &point : metric.point_data_attributes)
    {
      if (point.attributes != kOverflow)
      {
        sets.push_back(point.attributes);
      }
    }
    std::sort(sets.begin(), sets.end(),
              [](const auto &a, const auto &b)
              { return nostd::get<int64_t>(a.at("id")) < nostd::get<int64_t>(b.at("id")); });
    return sets;
  };
  auto metrics                                  = reader->Take();
  const std::vector<common::AttributeMap> first = own_sets(*FindMetric(metrics, "o"));
  EXPECT_EQ(first.size(), 10u);
  EXPECT_EQ(SumOf(*FindMetric(metrics, "o")), 20 * 1000);

  for (int round = 1; round <= 2; ++round)
  {
    SCOPED_TRACE(round);
    // Twenty new sets first, then the old ones backwards; every old total
    // grows by one.
    observed.order.clear();
    for (int id = 20 * round; id < 20 * round + 20; ++id)
    {
      observed.order.push_back(id);
    }
    int64_t growth = 20 * 1000;  // the new sets' totals are new
    for (int id = 20 * round - 1; id >= 0; --id)
    {
      observed.order.push_back(id);
      observed.totals[id] += 1;
      growth += 1;
    }
    metrics = reader->Take();
    EXPECT_EQ(own_sets(*FindMetric(metrics, "o")), first);
    EXPECT_EQ(SumOf(*FindMetric(metrics, "o")), growth);
  }
}

void ObserveMany(nerivant::metrics::ObserverResult result, void *growth)
{
  auto *observer          = nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result);
  const std::size_t start = HeapInUse();
  for (int id = 0; id < 200000; ++id)
  {
    observer->Observe(1, {{"id", id}});
  }
  *static_cast<std::size_t *>(growth) = HeapInUse() - start;
}

// One round of callbacks observing far more sets than the limit holds what
// the limit allows, not every set observed.
TEST(CardinalityTest, OneRoundOfObservationsStaysBounded)
{
  CardinalityLimits limits;
  limits.observable_counter = 10;
  auto reader               = ReaderWithLimits(limits);
  auto provider             = testing::MakeProvider({reader});
  auto observable           = provider->GetMeter("scope")->CreateInt64ObservableCounter("o");
  std::size_t growth        = 0;
  observable->AddCallback(ObserveMany, &growth);
  const auto metrics = reader->Take();
  ASSERT_NE(FindMetric(metrics, "o"), nullptr);
  EXPECT_EQ(FindMetric(metrics, "o")->point_data_attributes.size(), 10u);
  EXPECT_EQ(SumOf(*FindMetric(metrics, "o")), 200000);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LT(growth, 256u * 1024u) << "the observations of one round were all kept";
#else
  (void)growth;
#endif
}

// A reader added once instruments exist sees what is recorded from then on,
// with its own limit, while the earlier reader keeps its own view.
TEST(CardinalityTest, LateReaderStartsAfresh)
{
  auto early                   = ReaderWithLimits(CounterLimit(3));
  auto late                    = ReaderWithLimits(CounterLimit(10));
  auto context                 = MeterContextFactory::Create();
  MeterContext *shared_context = context.get();
  context->AddMetricReader(early);
  auto provider = MeterProviderFactory::Create(std::move(context));
  auto counter  = provider->GetMeter("scope")->CreateUInt64Counter("c");
  counter->Add(5, {{"id", -1}});
  shared_context->AddMetricReader(late);
  for (int i = 0; i < 20; ++i)
  {
    counter->Add(1, {{"id", i}});
  }
  const auto from_early = early->Take();
  const auto from_late  = late->Take();
  ASSERT_NE(FindMetric(from_early, "c"), nullptr);
  ASSERT_NE(FindMetric(from_late, "c"), nullptr);
  EXPECT_EQ(FindMetric(from_early, "c")->point_data_attributes.size(), 3u);
  EXPECT_EQ(SumOf(*FindMetric(from_early, "c")), 25);
  EXPECT_EQ(FindMetric(from_late, "c")->point_data_attributes.size(), 10u);
  EXPECT_EQ(SumOf(*FindMetric(from_late, "c")), 20);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
