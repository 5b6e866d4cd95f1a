// Recording from several threads while others collect, create instruments
// and remove callbacks: nothing is lost or counted twice.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "metrics_test_util.h"

namespace nerivant::sdk::metrics
{
namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using testing::FindMetric;
using testing::TestReader;

int64_t SumOf(const std::vector<MetricData> &metrics, const char *name)
{
  const MetricData *metric = FindMetric(metrics, name);
  int64_t sum              = 0;
  if (metric != nullptr)
  {
    for (const auto &point : metric->point_data_attributes)
    {
      sum += nostd::get<int64_t>(nostd::get<SumPointData>(point.point_data).value);
    }
  }
  return sum;
}

uint64_t CountOf(const std::vector<MetricData> &metrics, const char *name)
{
  const MetricData *metric = FindMetric(metrics, name);
  uint64_t count           = 0;
  if (metric != nullptr)
  {
    for (const auto &point : metric->point_data_attributes)
    {
      count += nostd::get<HistogramPointData>(point.point_data).count;
    }
  }
  return count;
}

// Writers add to sets that are still being created and that overflow the
// limit, while a delta reader collects in a loop: the deltas add up to
// exactly what was recorded, as does the cumulative reader's total.
TEST(ConcurrencyTest, RecordingDuringCollection)
{
  constexpr int kWriters = 4;
  constexpr int kAdds    = 20000;
  auto delta             = std::make_shared<TestReader>(testing::Delta());
  auto cumulative        = std::make_shared<TestReader>();
  CardinalityLimits limits;
  limits.counter = limits.histogram = 40;
  delta->SetCardinalityLimits(limits);
  cumulative->SetCardinalityLimits(limits);
  auto provider  = testing::MakeProvider({delta, cumulative});
  auto meter     = provider->GetMeter("lib");
  auto counter   = meter->CreateUInt64Counter("c");
  auto histogram = meter->CreateDoubleHistogram("h");

  std::atomic<int> running{kWriters};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
  {
    writers.emplace_back(
        [&, w]
        {
          for (int i = 0; i < kAdds; ++i)
          {
            counter->Add(1, {{"set", (i * 7 + w) % 100}});
            histogram->Record(i % 300, {{"set", i % 60}});
          }
          --running;
        });
  }
  int64_t delta_sum    = 0;
  uint64_t delta_count = 0;
  while (running.load() > 0)
  {
    const auto metrics = delta->Take();
    delta_sum += SumOf(metrics, "c");
    delta_count += CountOf(metrics, "h");
  }
  for (auto &writer : writers)
  {
    writer.join();
  }
  const auto last = delta->Take();
  delta_sum += SumOf(last, "c");
  delta_count += CountOf(last, "h");
  EXPECT_EQ(delta_sum, kWriters * kAdds);
  EXPECT_EQ(delta_count, static_cast<uint64_t>(kWriters * kAdds));

  const auto total = cumulative->Take();
  EXPECT_EQ(SumOf(total, "c"), kWriters * kAdds);
  EXPECT_EQ(CountOf(total, "h"), static_cast<uint64_t>(kWriters * kAdds));
  EXPECT_EQ(FindMetric(total, "c")->point_data_attributes.size(), 40u);
}

// Threads racing to record the sets that fit a stream: the insertion that
// fills the stream (and grows its table) races with other threads looking up
// the same sets, which must still find their series, never the overflow one.
TEST(ConcurrencyTest, SetsThatFitNeverOverflow)
{
  constexpr int kThreads = 4;
  // Enough to meet the race in most runs; the sanitizers cannot see this
  // race, only run slower, so they get fewer rounds.
  constexpr int kRounds = kSanitized ? 2000 : 20000;
  constexpr int kSets   = 5;  // the fifth set grows the table and fills the stream
  auto reader           = std::make_shared<TestReader>();
  CardinalityLimits limits;
  limits.counter = kSets + 1;
  reader->SetCardinalityLimits(limits);
  auto provider = testing::MakeProvider({reader});
  // A fresh stream per round, spread over meters to keep creation cheap.
  std::vector<nostd::unique_ptr<nerivant::metrics::Counter<uint64_t>>> counters;
  for (int round = 0; round < kRounds; ++round)
  {
    auto meter = provider->GetMeter("lib" + std::to_string(round / 1000));
    counters.push_back(meter->CreateUInt64Counter("c" + std::to_string(round)));
  }
  std::atomic<int> arrived{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
  {
    threads.emplace_back(
        [&, t]
        {
          for (int round = 0; round < kRounds; ++round)
          {
            // All threads start each round together.
            arrived.fetch_add(1);
            while (arrived.load() < (round + 1) * kThreads)
            {
              std::this_thread::yield();
            }
            for (int i = 0; i < kSets; ++i)
            {
              counters[round]->Add(1, {{"set", (i + t) % kSets}});
            }
          }
        });
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
  const common::AttributeMap overflow{{"nerivant.metric.overflow", true}};
  int overflowed = 0;
  for (const auto &metric : reader->Take())
  {
    overflowed += testing::FindPoint<SumPointData>(metric, overflow) != nullptr ? 1 : 0;
  }
  EXPECT_EQ(overflowed, 0);
}

void ObserveOne(nerivant::metrics::ObserverResult result, void *)
{
  nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result)->Observe(1);
}

// Meters, instruments and callbacks come and go while a reader collects.
TEST(ConcurrencyTest, CreatingWhileCollecting)
{
  auto reader   = std::make_shared<TestReader>();
  auto provider = testing::MakeProvider({reader});
  std::atomic<bool> done{false};
  std::thread collector(
      [&]
      {
        while (!done.load())
        {
          reader->Take();
        }
      });
  std::vector<std::thread> makers;
  for (int t = 0; t < 2; ++t)
  {
    makers.emplace_back(
        [&, t]
        {
          for (int i = 0; i < 200; ++i)
          {
            auto meter = provider->GetMeter(t == 0 ? "a" : "b", std::to_string(i % 5));
            meter->CreateUInt64Counter("c" + std::to_string(i % 7))->Add(1);
            auto observable = meter->CreateInt64ObservableCounter("o");
            observable->AddCallback(ObserveOne, nullptr);
            observable->RemoveCallback(ObserveOne, nullptr);
          }
        });
  }
  for (auto &maker : makers)
  {
    maker.join();
  }
  done = true;
  collector.join();
  int64_t total = 0;
  for (const auto &metric : reader->Take())
  {
    for (const auto &point : metric.point_data_attributes)
    {
      if (const auto *sum = nostd::get_if<SumPointData>(&point.point_data))
      {
        total += nostd::get<int64_t>(sum->value);
      }
    }
  }
  EXPECT_EQ(total, 400);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
