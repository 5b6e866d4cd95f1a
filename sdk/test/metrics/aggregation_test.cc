// Aggregations: every instrument kind with every aggregation, explicit and
// exponential histograms against hand-computed buckets, and the checks on
// recorded values.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../configuration/log_capture.h"
#include "metrics_test_util.h"
#include "nerivant/sdk/metrics/aggregation_config.h"

namespace nerivant::sdk::metrics
{
namespace
{
using configuration::testing::LogCapture;
using testing::FindMetric;
using testing::FindPoint;
using testing::TestReader;

// A callback for observable double instruments. `result` holds a double observer result, which
// gets the single value 8.
void ObserveEight(nerivant::metrics::ObserverResult result, void *)
{
  nostd::get<nerivant::metrics::ObserverResultT<double> *>(result)->Observe(8.0);
}

// Records 1, 2 and 5 into a synchronous instrument named "m", or makes an
// observable one whose callback observes 8. The returned object keeps an
// observable instrument alive.
std::shared_ptr<void> Exercise(nerivant::metrics::Meter &meter, InstrumentType type)
{
  // 1 + 2 + 5 = 8 matches the observed 8, so a sum is 8 for every kind. The last value is 5 for
  // synchronous kinds and 8 for observable ones, and histogram counts are 3 or 1.
  const double values[] = {1, 2, 5};
  std::shared_ptr<nerivant::metrics::ObservableInstrument> observable;
  switch (type)
  {
    case InstrumentType::kCounter:
      // The instrument is created again for every value; the checks expect all three values in one
      // stream, so creating the same name again must reach the same stream.
      for (double v : values)
        meter.CreateDoubleCounter("m")->Add(v);
      break;
    case InstrumentType::kUpDownCounter:
      for (double v : values)
        meter.CreateDoubleUpDownCounter("m")->Add(v);
      break;
    case InstrumentType::kHistogram:
      for (double v : values)
        meter.CreateDoubleHistogram("m")->Record(v);
      break;
    case InstrumentType::kGauge:
      for (double v : values)
        meter.CreateDoubleGauge("m")->Record(v);
      break;
    case InstrumentType::kObservableCounter:
      observable = meter.CreateDoubleObservableCounter("m");
      break;
    case InstrumentType::kObservableUpDownCounter:
      observable = meter.CreateDoubleObservableUpDownCounter("m");
      break;
    case InstrumentType::kObservableGauge:
      observable = meter.CreateDoubleObservableGauge("m");
      break;
  }
  if (observable)
  {
    observable->AddCallback(ObserveEight, nullptr);
  }
  // Null for synchronous kinds, whose values are already recorded.
  return observable;
}

bool IsObservable(InstrumentType type)
{
  return type == InstrumentType::kObservableCounter || type == InstrumentType::kObservableGauge ||
         type == InstrumentType::kObservableUpDownCounter;
}

// Every kind with every aggregation gives one well-formed point of the
// aggregation's kind (or nothing for drop), whatever the pairing.
TEST(AggregationTest, EveryKindWithEveryAggregation)
{
  // Seven kinds against the six aggregations below give 42 pairs.
  const InstrumentType kinds[] = {
      InstrumentType::kCounter,           InstrumentType::kUpDownCounter,
      InstrumentType::kHistogram,         InstrumentType::kGauge,
      InstrumentType::kObservableCounter, InstrumentType::kObservableUpDownCounter,
      InstrumentType::kObservableGauge};
  const AggregationType aggregations[] = {
      AggregationType::kDrop,      AggregationType::kSum,
      AggregationType::kLastValue, AggregationType::kHistogram,
      AggregationType::kDefault,   AggregationType::kBase2ExponentialHistogram};
  for (InstrumentType kind : kinds)
  {
    for (AggregationType aggregation : aggregations)
    {
      SCOPED_TRACE(std::string(InstrumentTypeName(kind)) + " aggregated as " +
                   std::to_string(static_cast<int>(aggregation)));
      // A view matching only instrument "m" of this kind forces the aggregation under test.
      auto views = ViewRegistryFactory::Create();
      views->AddView(std::make_unique<InstrumentSelector>(kind, "m", ""),
                     std::make_unique<MeterSelector>("", "", ""),
                     std::make_unique<View>("", "", aggregation));
      auto reader   = std::make_shared<TestReader>();
      auto provider = testing::MakeProvider({reader}, std::move(views));
      // keep holds any observable instrument until after Take, so its callback is still registered
      // at collection.
      auto keep     = Exercise(*provider->GetMeter("scope"), kind);

      const auto metrics  = reader->Take();
      const MetricData *m = FindMetric(metrics, "m");
      // Drop leaves no metric at all in the collection.
      if (aggregation == AggregationType::kDrop)
      {
        EXPECT_EQ(m, nullptr);
        continue;
      }
      ASSERT_NE(m, nullptr);
      ASSERT_EQ(m->point_data_attributes.size(), 1u);
      const PointType &point   = m->point_data_attributes[0].point_data;
      const bool observed      = IsObservable(kind);
      // Default resolves by kind: the histogram instrument to explicit histogram, both gauges to
      // last value, and all counters to sum.
      AggregationType expected = aggregation;
      if (expected == AggregationType::kDefault)
      {
        expected = kind == InstrumentType::kHistogram ? AggregationType::kHistogram
                   : (kind == InstrumentType::kGauge || kind == InstrumentType::kObservableGauge)
                       ? AggregationType::kLastValue
                       : AggregationType::kSum;
      }
      switch (expected)
      {
        case AggregationType::kSum:
          ASSERT_TRUE(nostd::holds_alternative<SumPointData>(point));
          EXPECT_EQ(nostd::get<double>(nostd::get<SumPointData>(point).value), 8.0);
          break;
        case AggregationType::kLastValue:
          ASSERT_TRUE(nostd::holds_alternative<LastValuePointData>(point));
          EXPECT_EQ(nostd::get<double>(nostd::get<LastValuePointData>(point).value),
                    observed ? 8.0 : 5.0);
          break;
        case AggregationType::kHistogram:
        {
          ASSERT_TRUE(nostd::holds_alternative<HistogramPointData>(point));
          const auto &h = nostd::get<HistogramPointData>(point);
          // One observation for observable kinds and three recordings otherwise; the sum is 8
          // either way.
          EXPECT_EQ(h.count, observed ? 1u : 3u);
          EXPECT_EQ(nostd::get<double>(h.sum), 8.0);
          // b boundaries split the line into b + 1 buckets.
          EXPECT_EQ(h.counts.size(), h.boundaries.size() + 1);
          break;
        }
        case AggregationType::kBase2ExponentialHistogram:
        {
          ASSERT_TRUE(nostd::holds_alternative<Base2ExponentialHistogramPointData>(point));
          const auto &h = nostd::get<Base2ExponentialHistogramPointData>(point);
          EXPECT_EQ(h.count, observed ? 1u : 3u);
          EXPECT_EQ(h.sum, 8.0);
          break;
        }
        // kDefault was resolved and kDrop returned earlier, so no other type can arrive here.
        default:
          FAIL();
      }
    }
  }
}

// Counters and histograms only accept values >= 0: the others are dropped
// with one Warning line per instrument, however many arrive.
TEST(AggregationTest, NegativeValuesOfCountersAndHistogramsAreDropped)
{
  // Collects the SDK's log lines from here on, read back by level below.
  LogCapture log;
  auto reader    = std::make_shared<TestReader>();
  auto provider  = testing::MakeProvider({reader});
  auto meter     = provider->GetMeter("scope");
  auto counter   = meter->CreateDoubleCounter("c");
  auto histogram = meter->CreateDoubleHistogram("h");
  auto up_down   = meter->CreateDoubleUpDownCounter("u");
  // The counter and histogram keep only 3. The up-down counter gets 0 in place of NaN, accepts
  // negatives and sums 3 - 1 + 0 - 7 = -5.
  for (double v : {3.0, -1.0, std::numeric_limits<double>::quiet_NaN(), -7.0})
  {
    counter->Add(v);
    histogram->Record(v);
    up_down->Add(std::isnan(v) ? 0.0 : v);
  }
  const auto metrics = reader->Take();
  EXPECT_EQ(nostd::get<double>(FindPoint<SumPointData>(*FindMetric(metrics, "c"))->value), 3.0);
  EXPECT_EQ(FindPoint<HistogramPointData>(*FindMetric(metrics, "h"))->count, 1u);
  EXPECT_EQ(nostd::get<double>(FindPoint<SumPointData>(*FindMetric(metrics, "u"))->value), -5.0);
  const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
  // Only the first rejected value, -1, is reported, once for c and once for h. NaN and -7 pass
  // silently, and the up-down counter reports nothing.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("c: negative or NaN value -1 ignored"), std::string::npos);
  EXPECT_NE(warnings[1].find("h: negative or NaN value -1 ignored"), std::string::npos);
}

// Integer points hold signed 64-bit values: larger unsigned measurements are
// dropped with the instrument's one Warning line, and sums that would pass
// either end of the range stay there instead of wrapping, within one
// collection and across collections.
TEST(AggregationTest, IntegerRangeIsKept)
{
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  LogCapture log;
  auto reader       = std::make_shared<TestReader>();
  auto provider     = testing::MakeProvider({reader});
  auto meter        = provider->GetMeter("scope");
  auto counter      = meter->CreateUInt64Counter("c");
  auto histogram    = meter->CreateUInt64Histogram("h");
  auto up_down      = meter->CreateInt64UpDownCounter("u");
  // Reads the int64 sum of the metric with this name.
  const auto sum_of = [](const std::vector<MetricData> &metrics, const char *name)
  { return nostd::get<int64_t>(FindPoint<SumPointData>(*FindMetric(metrics, name))->value); };

  // 2^63 is one past the largest int64, and the uint64 maximum is far past it; both are rejected,
  // and each produces its instrument's one warning.
  counter->Add(uint64_t{1} << 63);
  histogram->Record(std::numeric_limits<uint64_t>::max());
  // kMax + 1 would overflow, so the counter stays at kMax.
  counter->Add(kMax);
  counter->Add(1);
  // Two kMax values give a count of 2 and a sum held at kMax.
  histogram->Record(kMax);
  histogram->Record(kMax);
  // kMin - 1 stays at kMin.
  up_down->Add(kMin);
  up_down->Add(-1);
  auto metrics = reader->Take();
  EXPECT_EQ(sum_of(metrics, "c"), kMax);
  EXPECT_EQ(sum_of(metrics, "u"), kMin);
  const auto *h = FindPoint<HistogramPointData>(*FindMetric(metrics, "h"));
  EXPECT_EQ(h->count, 2u);
  EXPECT_EQ(nostd::get<int64_t>(h->sum), kMax);

  // The reader is cumulative, so these add to sums already at an end of the range, and the second
  // collection gives the same extremes.
  counter->Add(kMax);
  histogram->Record(1);
  up_down->Add(kMin);
  metrics = reader->Take();
  EXPECT_EQ(sum_of(metrics, "c"), kMax);
  EXPECT_EQ(sum_of(metrics, "u"), kMin);
  EXPECT_EQ(nostd::get<int64_t>(FindPoint<HistogramPointData>(*FindMetric(metrics, "h"))->sum),
            kMax);

  // Both messages give the first rejected value exactly; the valid measurements after them produce
  // no further lines.
  EXPECT_EQ(log.Lines(LogCapture::LogLevel::Warning),
            (std::vector<std::string>{
                "[Metrics] c: out-of-range value 9223372036854775808 ignored; later invalid "
                "values are ignored without a message",
                "[Metrics] h: out-of-range value 18446744073709551615 ignored; later invalid "
                "values are ignored without a message"}));
}

// What one collection gives after `values` went into an instrument "h" of
// `kind` aggregated by `type` with `config`.
std::vector<MetricData> HistogramOf(const std::vector<double> &values,
                                    std::shared_ptr<AggregationConfig> config,
                                    AggregationType type,
                                    InstrumentType kind = InstrumentType::kHistogram)
{
  // A view for every instrument of `kind`; with a null config the aggregation keeps its defaults.
  auto views = ViewRegistryFactory::Create();
  views->AddView(std::make_unique<InstrumentSelector>(kind, "*", ""),
                 std::make_unique<MeterSelector>("", "", ""),
                 std::make_unique<View>("", "", type, std::move(config)));
  auto reader   = std::make_shared<TestReader>();
  auto provider = testing::MakeProvider({reader}, std::move(views));
  auto meter    = provider->GetMeter("scope");
  // An up-down counter is used where cases need negative values, which a histogram instrument
  // drops.
  if (kind == InstrumentType::kHistogram)
  {
    auto histogram = meter->CreateDoubleHistogram("h");
    for (double v : values)
      histogram->Record(v);
  }
  else
  {
    auto up_down = meter->CreateDoubleUpDownCounter("h");
    for (double v : values)
      up_down->Add(v);
  }
  // The instruments went out of scope above, yet the checks still find their values in this
  // collection.
  return reader->Take();
}

TEST(AggregationTest, ExplicitBucketHistogram)
{
  struct Case
  {
    const char *name;
    std::vector<double> boundaries;
    bool record_min_max;
    std::vector<double> values;
    std::vector<double> expected_boundaries;
    std::vector<uint64_t> expected_counts;
    double expected_min;
    std::size_t warnings;
  };
  const double nan   = std::numeric_limits<double>::quiet_NaN();
  // With boundaries 0, 10 and 100 in the first case: 0 goes to (-inf, 0]; 0.5 and 10 go to (0,
  // 10]; 10.5 and 100 go to (10, 100]; 1000 goes to the last bucket, giving counts 1, 2, 2, 1.
  const Case cases[] = {
      // A value on a boundary belongs to the bucket the boundary closes.
      {"upper bounds inclusive",
       {0, 10, 100},
       true,
       {0, 0.5, 10, 10.5, 100, 1000},
       {0, 10, 100},
       {1, 2, 2, 1},
       0,
       0},
      {"sorted, duplicates and NaN removed",
       {100, 10, nan, 10, 0},
       true,
       {5, 50, 500},
       {0, 10, 100},
       {0, 1, 1, 1},
       5,
       1},
      {"no boundaries: one bucket", {}, false, {-3, 7}, {}, {2}, 0, 0},
      {"infinities are dropped",
       {1},
       true,
       {std::numeric_limits<double>::infinity(), 1},
       {1},
       {1, 0},
       1,
       0},
  };
  // A fresh capture per case, so the warning count belongs to that case alone.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // An up-down counter feeds the histogram so that the -3 of the no-boundaries case is kept.
    const auto metrics = HistogramOf(
        c.values, std::make_shared<HistogramAggregationConfig>(c.boundaries, c.record_min_max),
        AggregationType::kHistogram, InstrumentType::kUpDownCounter);
    ASSERT_NE(FindMetric(metrics, "h"), nullptr);
    const auto *point = FindPoint<HistogramPointData>(*FindMetric(metrics, "h"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->boundaries, c.expected_boundaries);
    EXPECT_EQ(point->counts, c.expected_counts);
    // min is only checked when min and max are recorded.
    EXPECT_EQ(point->record_min_max, c.record_min_max);
    if (c.record_min_max)
    {
      EXPECT_EQ(nostd::get<double>(point->min), c.expected_min);
    }
    EXPECT_EQ(log.Lines(LogCapture::LogLevel::Warning).size(), c.warnings);
  }
}

// Boundaries that needed correcting are reported once per stream, whether
// the stream is synchronous or observable and however many readers it
// serves.
TEST(AggregationTest, BoundaryCorrectionReportedOncePerStream)
{
  LogCapture log;
  auto views = ViewRegistryFactory::Create();
  // Boundaries given as 10 and 1 need sorting, both for a histogram and for an observable gauge.
  for (InstrumentType type : {InstrumentType::kHistogram, InstrumentType::kObservableGauge})
  {
    views->AddView(std::make_unique<InstrumentSelector>(type, "*", ""),
                   std::make_unique<MeterSelector>("", "", ""),
                   std::make_unique<View>("", "", AggregationType::kHistogram,
                                          std::make_shared<HistogramAggregationConfig>(
                                              std::vector<double>{10, 1}, true)));
  }
  auto first  = std::make_shared<TestReader>();
  // The second reader is delta while the first keeps the default temporality.
  auto second = std::make_shared<TestReader>(testing::Delta());
  auto context =
      MeterContextFactory::Create(std::move(views), resource::Resource::GetEmpty(), nullptr);
  // The raw pointer stays usable after the context is moved into the provider, so a reader can be
  // added after the instruments exist.
  MeterContext *shared_context = context.get();
  context->AddMetricReader(first);
  auto provider  = MeterProviderFactory::Create(std::move(context));
  auto meter     = provider->GetMeter("scope");
  auto histogram = meter->CreateDoubleHistogram("h");
  auto gauge     = meter->CreateDoubleObservableGauge("o");
  gauge->AddCallback(ObserveEight, nullptr);
  // Added after both instruments exist, so their existing streams must also serve this reader,
  // without a second warning.
  shared_context->AddMetricReader(second);
  histogram->Record(5);
  // Each reader sees the sorted boundaries and the gauge's one observation.
  for (const auto &reader : {first, second})
  {
    const auto metrics = reader->Take();
    ASSERT_NE(FindMetric(metrics, "h"), nullptr);
    ASSERT_NE(FindMetric(metrics, "o"), nullptr);
    EXPECT_EQ(FindPoint<HistogramPointData>(*FindMetric(metrics, "h"))->boundaries,
              (std::vector<double>{1, 10}));
    EXPECT_EQ(FindPoint<HistogramPointData>(*FindMetric(metrics, "o"))->count, 1u);
  }
  const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
  // Two warnings for two streams across two readers.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("stream h "), std::string::npos);
  EXPECT_NE(warnings[1].find("stream o "), std::string::npos);
}

// A default aggregation keeps the boundaries and the limit attached to it.
TEST(AggregationTest, DefaultAggregationKeepsAttachedHistogramConfig)
{
  auto views = ViewRegistryFactory::Create();
  // Boundaries 5 and 50, min and max off, and a limit of 2, attached to a default aggregation.
  views->AddView(std::make_unique<InstrumentSelector>(InstrumentType::kHistogram, "h", ""),
                 std::make_unique<MeterSelector>("", "", ""),
                 std::make_unique<View>("", "", AggregationType::kDefault,
                                        std::make_shared<HistogramAggregationConfig>(
                                            std::vector<double>{5, 50}, false, 2)));
  auto reader    = std::make_shared<TestReader>();
  auto provider  = testing::MakeProvider({reader}, std::move(views));
  auto histogram = provider->GetMeter("scope")->CreateUInt64Histogram("h");
  // Three distinct attribute sets against a limit of 2 give two points.
  for (uint64_t v : {1, 7, 70})
  {
    histogram->Record(v, {{"v", static_cast<int64_t>(v)}});
  }
  const auto metrics = reader->Take();
  ASSERT_NE(FindMetric(metrics, "h"), nullptr);
  const auto &points = FindMetric(metrics, "h")->point_data_attributes;
  ASSERT_EQ(points.size(), 2u);  // one set of its own, then the overflow series
  for (const auto &point : points)
  {
    const auto &h = nostd::get<HistogramPointData>(point.point_data);
    EXPECT_EQ(h.boundaries, (std::vector<double>{5, 50}));
    EXPECT_FALSE(h.record_min_max);
  }
}

TEST(AggregationTest, DefaultHistogramBoundaries)
{
  // A null config, so the default boundaries apply.
  const auto metrics = HistogramOf({7, 20000}, nullptr, AggregationType::kDefault);
  ASSERT_NE(FindMetric(metrics, "h"), nullptr);
  const auto *point = FindPoint<HistogramPointData>(*FindMetric(metrics, "h"));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->boundaries, HistogramAggregationConfig::DefaultBoundaries());
  EXPECT_EQ(point->counts[2], 1u);   // (5, 10]
  EXPECT_EQ(point->counts[15], 1u);  // above 10000
  // Max is recorded under the default config.
  EXPECT_EQ(nostd::get<double>(point->max), 20000.0);
}
std::shared_ptr<Base2ExponentialHistogramAggregationConfig> Exponential(int32_t max_scale,
                                                                        std::size_t max_size)
{
  // Sets only the maximum scale and the maximum bucket count; the other fields keep their
  // defaults.
  auto config          = std::make_shared<Base2ExponentialHistogramAggregationConfig>();
  config->max_scale_   = max_scale;
  config->max_buckets_ = max_size;
  return config;
}

// Bucket indexes worked out by hand: at scale s, bucket i holds
// (2^(i/2^s), 2^((i+1)/2^s)], so a power of two closes its bucket.
TEST(AggregationTest, ExponentialHistogramBuckets)
{
  struct Case
  {
    const char *name;
    int32_t max_scale;
    std::size_t max_size;
    std::vector<double> values;
    int32_t scale;
    int32_t positive_offset;
    std::vector<uint64_t> positive;
    int32_t negative_offset;
    std::vector<uint64_t> negative;
    uint64_t zero_count;
  };
  // Buckets -17 through 79 are 97 buckets, and only the first and last are filled.
  std::vector<uint64_t> powers(97, 0);
  powers.front() = powers.back() = 1;
  const Case cases[]             = {
                  // 1 = 2^0 closes bucket -1; 2 closes 0; 3 is in (2, 4]; 4 closes 1.
      {"scale 0", 0, 160, {1, 2, 3, 4, 5}, 0, -1, {1, 1, 2, 1}, 0, {}, 0},
      // (1, 1.41] is bucket 0, (1.41, 2] bucket 1.
      {"scale 1", 1, 160, {1.2, 1.5, 2}, 1, 0, {1, 2}, 0, {}, 0},
      // 0.25 = 2^(-16/8) closes bucket -17, 1024 = 2^(80/8) closes 79.
      {"exact powers at scale 3", 3, 160, {0.25, 1024}, 3, -17, powers, 0, {}, 0},
      // Scale -1 pairs the scale-0 buckets: -1 -> -1, 1 -> 0, 2 -> 1.
      {"scale -1", -1, 160, {1, 4, 5}, -1, -1, {1, 1, 1}, 0, {}, 0},
      // 1 and 1e6 (scale-0 bucket 19) fit in 4 buckets only at scale -3:
      // buckets -1 and 19 >> 3 = 2.
      {"downscaled to fit", 20, 4, {1, 1e6}, -3, -1, {1, 0, 0, 1}, 0, {}, 0},
      {"zero bucket and negative values", 0, 160, {0, 0, -1, -3, 2}, 0, 0, {1}, -1, {1, 0, 1}, 2},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto metrics =
        HistogramOf(c.values, Exponential(c.max_scale, c.max_size),
                    AggregationType::kBase2ExponentialHistogram, InstrumentType::kUpDownCounter);
    ASSERT_NE(FindMetric(metrics, "h"), nullptr);
    const auto *point = FindPoint<Base2ExponentialHistogramPointData>(*FindMetric(metrics, "h"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->scale, c.scale);
    EXPECT_EQ(point->positive_buckets.offset, c.positive_offset);
    EXPECT_EQ(point->positive_buckets.counts, c.positive);
    EXPECT_EQ(point->negative_buckets.counts, c.negative);
    if (!c.negative.empty())
    {
      EXPECT_EQ(point->negative_buckets.offset, c.negative_offset);
    }
    // In the zero case, both zeros go to zero_count, -1 and -3 go to negative buckets -1 and 1 by
    // their magnitudes, and 2 goes to positive bucket 0.
    EXPECT_EQ(point->zero_count, c.zero_count);
    // count includes zero and negative values, for example 5 in the zero case.
    EXPECT_EQ(point->count, c.values.size());
    // max_buckets reports the configured limit, not the number of buckets used.
    EXPECT_EQ(point->max_buckets, c.max_size);
  }
}

// The bucket of `value` at `scale` by its definition, the i with
// 2^(i / 2^scale) < value <= 2^((i + 1) / 2^scale), worked out in long double.
int64_t ReferenceIndex(double value, int32_t scale)
{
  // The width is 2^-scale: 1 at scale 0, 1/8 at scale 3 and 8 at scale -3.
  const long double width = std::ldexp(1.0L, -scale);  // of a bucket, in powers of two
  const auto bound        = [width](int64_t i) { return std::exp2l(i * width); };
  // First guess from the logarithm, then the loops correct any rounding. For value 3 at scale 0,
  // ceil(log2 3) - 1 = 1, and 2 < 3 <= 4 confirms bucket 1.
  auto index              = static_cast<int64_t>(std::ceil(std::log2l(value) / width)) - 1;
  // Move up while the bucket's upper bound is below value, then down while its lower bound reaches
  // value.
  while (bound(index + 1) < value)
    ++index;
  while (bound(index) >= value)
    --index;
  return index;
}

// Exact powers of two close their bucket and their neighbours either side
// belong to the buckets around that bound, at every scale, including the
// scales whose buckets span several powers of two (so that lowering the
// scale never moves a value to another bucket than the lower scale gives).
TEST(AggregationTest, ExponentialHistogramIndexNearPowersOfTwo)
{
  // Exponents from the smallest subnormal to the largest finite one, at every scale from -3 to 20.
  const int exponents[] = {-1074, -1022, -3, -1, 0, 1, 2, 7, 52, 1023};
  for (int32_t scale = -3; scale <= 20; ++scale)
  {
    SCOPED_TRACE(scale);
    auto views = ViewRegistryFactory::Create();
    views->AddView(std::make_unique<InstrumentSelector>(InstrumentType::kHistogram, "*", ""),
                   std::make_unique<MeterSelector>("", "", ""),
                   std::make_unique<View>("", "", AggregationType::kBase2ExponentialHistogram,
                                          Exponential(scale, 160)));
    // Delta temporality, so each Take holds only the value just recorded, and that value's bucket
    // is the point's offset.
    auto reader    = std::make_shared<TestReader>(AggregationTemporality::kDelta);
    auto provider  = testing::MakeProvider({reader}, std::move(views));
    auto histogram = provider->GetMeter("scope")->CreateDoubleHistogram("h");
    for (int exponent : exponents)
    {
      const double power = std::ldexp(1.0, exponent);
      // The power itself, the next double below it and the next double above it.
      for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 4.0 * power)})
      {
        // The neighbour below 2^-1074 is zero, which has no positive bucket.
        if (value == 0.0 || std::isinf(value))
        {
          continue;
        }
        SCOPED_TRACE(value);
        histogram->Record(value);
        const auto metrics = reader->Take();
        const auto *point =
            FindPoint<Base2ExponentialHistogramPointData>(*FindMetric(metrics, "h"));
        ASSERT_NE(point, nullptr);
        // A single value never forces a downscale, so the configured scale must hold.
        ASSERT_EQ(point->scale, scale);
        EXPECT_EQ(point->positive_buckets.offset, ReferenceIndex(value, scale));
      }
    }
  }
}

// Cumulative points merge the deltas of several collections: the result is
// the one recording everything at once would give.
TEST(AggregationTest, ExponentialHistogramMergesAcrossCollections)
{
  auto views = ViewRegistryFactory::Create();
  views->AddView(std::make_unique<InstrumentSelector>(InstrumentType::kHistogram, "h", ""),
                 std::make_unique<MeterSelector>("", "", ""),
                 std::make_unique<View>("", "", AggregationType::kBase2ExponentialHistogram,
                                        Exponential(20, 4)));
  auto reader    = std::make_shared<TestReader>();
  auto provider  = testing::MakeProvider({reader}, std::move(views));
  auto histogram = provider->GetMeter("scope")->CreateDoubleHistogram("h");
  // A single value keeps the highest scale, 20.
  histogram->Record(1);
  auto first = reader->Take();
  EXPECT_EQ(FindPoint<Base2ExponentialHistogramPointData>(*FindMetric(first, "h"))->scale, 20);
  // The merged cumulative point must come out as in the "downscaled to fit" case, where both
  // values were recorded in one collection.
  histogram->Record(1e6);
  const auto second = reader->Take();
  const auto *point = FindPoint<Base2ExponentialHistogramPointData>(*FindMetric(second, "h"));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->scale, -3);
  EXPECT_EQ(point->positive_buckets.offset, -1);
  // 1 is in bucket -1 and 1e6 in bucket 2, with two empty buckets between them.
  EXPECT_EQ(point->positive_buckets.counts, (std::vector<uint64_t>{1, 0, 0, 1}));
  EXPECT_EQ(point->count, 2u);
  EXPECT_EQ(point->min, 1.0);
  EXPECT_EQ(point->max, 1e6);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
