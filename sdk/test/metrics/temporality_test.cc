// Temporality: delta against cumulative across collections, per instrument
// kind and preference, and readers of one provider keeping their own state.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "metrics_test_util.h"

namespace nerivant::sdk::metrics
{
namespace
{
using testing::FindMetric;
using testing::FindPoint;
using testing::TestReader;

// Builds preferences with the given temporality and plain histograms as the default aggregation,
// one per table row below.
MetricExporterPreferences Preference(TemporalityPreference temporality)
{
  return MetricExporterPreferences{temporality, AggregationType::kHistogram};
}

// Sums of the same measurements, collected three times: delta points hold
// what arrived in between (none when nothing did), cumulative points the
// running total from a fixed start.
TEST(TemporalityTest, DeltaAgainstCumulativeAcrossCollections)
{
  auto cumulative = std::make_shared<TestReader>();
  auto delta      = std::make_shared<TestReader>(testing::Delta());
  auto provider   = testing::MakeProvider({cumulative, delta});
  auto meter      = provider->GetMeter("scope");
  auto counter    = meter->CreateUInt64Counter("c");
  auto histogram  = meter->CreateUInt64Histogram("h");

  // Round 0 adds 5, round 1 adds 1 and 2, and round 2 adds nothing. Delta sums are therefore 5, 3
  // and no point, and cumulative sums are 5, 8 and 8.
  const std::vector<uint64_t> rounds[] = {{5}, {1, 2}, {}};
  const int64_t expected_delta[]       = {5, 3, -1};  // -1: no point
  const int64_t expected_total[]       = {5, 8, 8};
  // These carry the first cumulative start time and the last delta end time from one round to the
  // next.
  std::chrono::system_clock::time_point cumulative_start{}, previous_end{};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    for (uint64_t v : rounds[i])
    {
      counter->Add(v);
      histogram->Record(v);
    }
    // Each reader keeps its own state, so collecting delta before cumulative does not change
    // either result.
    const auto from_delta = delta->Take();
    const auto from_total = cumulative->Take();

    const MetricData *c = FindMetric(from_delta, "c");
    if (expected_delta[i] < 0)
    {
      EXPECT_EQ(c, nullptr);
    }
    else
    {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->aggregation_temporality, AggregationTemporality::kDelta);
      EXPECT_EQ(nostd::get<int64_t>(FindPoint<SumPointData>(*c)->value), expected_delta[i]);
      // The delta histogram count equals that round's number of recordings, 1 then 2.
      EXPECT_EQ(FindPoint<HistogramPointData>(*FindMetric(from_delta, "h"))->count,
                rounds[i].size());
      // Consecutive delta points are contiguous, each starting where the previous one ended. Round
      // 2 has no point, so previous_end is left as it was.
      if (i > 0)
      {
        EXPECT_EQ(c->start_time, previous_end);
      }
      previous_end = c->end_time;
    }

    const MetricData *total = FindMetric(from_total, "c");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->aggregation_temporality, AggregationTemporality::kCumulative);
    EXPECT_EQ(nostd::get<int64_t>(FindPoint<SumPointData>(*total)->value), expected_total[i]);
    // The cumulative histogram counts every recording so far: 1 after round 0, then 1 + 2 = 3.
    EXPECT_EQ(FindPoint<HistogramPointData>(*FindMetric(from_total, "h"))->count, i == 0 ? 1u : 3u);
    if (i == 0)
    {
      cumulative_start = total->start_time;
    }
    // Every cumulative point keeps the start time of the first one.
    EXPECT_EQ(total->start_time, cumulative_start);
  }
}

// The preference decides per kind: delta only where a delta means something
// (and, for low memory, where it costs no memory).
TEST(TemporalityTest, PreferencePerInstrumentKind)
{
  struct Case
  {
    TemporalityPreference preference;
    const char *instrument;
    AggregationTemporality expected;
  };
  const auto kDelta      = AggregationTemporality::kDelta;
  const auto kCumulative = AggregationTemporality::kCumulative;
  // Under kDelta, counters, histograms and observable counters become delta, while both up-down
  // kinds stay cumulative. Under kLowMemory, synchronous counters and histograms become delta,
  // while observable and up-down counters stay cumulative.
  const Case cases[]     = {
          {TemporalityPreference::kCumulative, "counter", kCumulative},
          {TemporalityPreference::kDelta, "counter", kDelta},
          {TemporalityPreference::kDelta, "histogram", kDelta},
          {TemporalityPreference::kDelta, "observable_counter", kDelta},
          {TemporalityPreference::kDelta, "up_down_counter", kCumulative},
          {TemporalityPreference::kDelta, "observable_up_down_counter", kCumulative},
          {TemporalityPreference::kLowMemory, "counter", kDelta},
          {TemporalityPreference::kLowMemory, "histogram", kDelta},
          {TemporalityPreference::kLowMemory, "observable_counter", kCumulative},
          {TemporalityPreference::kLowMemory, "up_down_counter", kCumulative},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.instrument);
    // Each row gets a fresh reader and provider, so no collection state carries over between rows.
    auto reader   = std::make_shared<TestReader>(Preference(c.preference));
    auto provider = testing::MakeProvider({reader});
    auto meter    = provider->GetMeter("scope");
    meter->CreateUInt64Counter("counter")->Add(1);
    meter->CreateUInt64Histogram("histogram")->Record(1);
    meter->CreateInt64UpDownCounter("up_down_counter")->Add(1);
    auto observable = meter->CreateInt64ObservableCounter("observable_counter");
    auto observable_up_down =
        meter->CreateInt64ObservableUpDownCounter("observable_up_down_counter");
    // The lambda captures nothing, so it converts to the plain function pointer AddCallback takes.
    const auto observe_one = [](nerivant::metrics::ObserverResult result, void *)
    { nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result)->Observe(1); };
    observable->AddCallback(observe_one, nullptr);
    observable_up_down->AddCallback(observe_one, nullptr);
    const auto metrics = reader->Take();
    // Every kind is created in each row, but only the row's own instrument is checked.
    ASSERT_NE(FindMetric(metrics, c.instrument), nullptr);
    EXPECT_EQ(FindMetric(metrics, c.instrument)->aggregation_temporality, c.expected);
  }
}

// Holds the total that ObserveTotal reports at the next collection; the test sets it before each
// one.
struct Totals
{
  int64_t current{0};
};

// Observes on k=v, the same attributes the test passes to FindPoint.
void ObserveTotal(nerivant::metrics::ObserverResult result, void *state)
{
  nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result)->Observe(
      static_cast<Totals *>(state)->current, {{"k", "v"}});
}

// An observable counter reports running totals: cumulative points are the
// totals, delta points their growth since the reader's previous collection.
TEST(TemporalityTest, ObservableCounterTotals)
{
  auto cumulative = std::make_shared<TestReader>();
  auto delta      = std::make_shared<TestReader>(testing::Delta());
  auto provider   = testing::MakeProvider({cumulative, delta});
  auto observable = provider->GetMeter("scope")->CreateInt64ObservableCounter("o");
  Totals totals;
  observable->AddCallback(ObserveTotal, &totals);
  const common::AttributeMap attributes{{"k", "v"}};
  // The totals are 10, 15 and 15. Delta points are the growth since this reader's previous
  // collection, 10, 5 and 0, and cumulative points are the totals. The 0 still yields a point,
  // unlike a round with nothing recorded on a synchronous counter.
  for (const auto &[total, expected_delta] : {std::pair{10, 10}, std::pair{15, 5}, {15, 0}})
  {
    totals.current = total;
    const auto d   = delta->Take();
    const auto c   = cumulative->Take();
    EXPECT_EQ(nostd::get<int64_t>(FindPoint<SumPointData>(*FindMetric(d, "o"), attributes)->value),
              expected_delta);
    EXPECT_EQ(nostd::get<int64_t>(FindPoint<SumPointData>(*FindMetric(c, "o"), attributes)->value),
              total);
  }
  observable->RemoveCallback(ObserveTotal, &totals);
  // With the callback removed nothing is observed, so the delta reader collects no "o" metric.
  EXPECT_EQ(FindMetric(delta->Take(), "o"), nullptr);
}

// Readers collecting at different moments each get everything recorded,
// once, whatever the other reader took meanwhile.
TEST(TemporalityTest, ReadersKeepTheirOwnState)
{
  auto first        = std::make_shared<TestReader>(testing::Delta());
  auto second       = std::make_shared<TestReader>(testing::Delta());
  auto provider     = testing::MakeProvider({first, second});
  auto counter      = provider->GetMeter("scope")->CreateUInt64Counter("c");
  // Gives 0 when no "c" metric is collected, so an empty delta collection reads as zero.
  const auto sum_of = [](const std::vector<MetricData> &metrics)
  {
    const MetricData *c = FindMetric(metrics, "c");
    return c == nullptr ? 0 : nostd::get<int64_t>(FindPoint<SumPointData>(*c)->value);
  };
  counter->Add(1);
  // `first` takes 1, then 2. `second` has not collected yet, so it gets 1 + 2 + 4 = 7, while
  // `first` gets only the 4 since its last Take. `second` then has nothing left, which reads as 0.
  EXPECT_EQ(sum_of(first->Take()), 1);
  counter->Add(2);
  EXPECT_EQ(sum_of(first->Take()), 2);
  counter->Add(4);
  EXPECT_EQ(sum_of(second->Take()), 7);
  EXPECT_EQ(sum_of(first->Take()), 4);
  EXPECT_EQ(sum_of(second->Take()), 0);
}

// A gauge's delta point appears only when a value was recorded since the
// previous collection; its cumulative point keeps the last value.
TEST(TemporalityTest, GaugeLastValue)
{
  auto cumulative = std::make_shared<TestReader>();
  // The temporality constructor makes every kind delta, the gauge included.
  auto delta      = std::make_shared<TestReader>(AggregationTemporality::kDelta);
  auto provider   = testing::MakeProvider({cumulative, delta});
  auto gauge      = provider->GetMeter("scope")->CreateDoubleGauge("g");
  gauge->Record(1.5);
  gauge->Record(2.5);
  // Two values are recorded before the collection, and the delta point keeps only the last one,
  // 2.5.
  EXPECT_EQ(
      nostd::get<double>(FindPoint<LastValuePointData>(*FindMetric(delta->Take(), "g"))->value),
      2.5);
  // Nothing was recorded since the previous collection, so there is no delta point.
  EXPECT_EQ(FindMetric(delta->Take(), "g"), nullptr);
  const auto metrics = cumulative->Take();
  const auto *point  = FindPoint<LastValuePointData>(*FindMetric(metrics, "g"));
  // On its first collection the cumulative reader still has the last value, flagged valid.
  EXPECT_TRUE(point->is_lastvalue_valid);
  EXPECT_EQ(nostd::get<double>(point->value), 2.5);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
