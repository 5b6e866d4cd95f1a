// The periodic exporting reader, driven by ForceFlush and Shutdown rather
// than by waiting for its interval.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../configuration/log_capture.h"
#include "metrics_test_util.h"
#include "nerivant/sdk/metrics/periodic_exporting_metric_reader.h"

namespace nerivant::sdk::metrics
{
namespace
{
using configuration::testing::LogCapture;
using std::chrono::milliseconds;

// Records what happens to it, in order, and lets a test wait for exports.
struct ExporterLog
{
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;  // "export <points>", "flush", "shutdown"
  sdk::common::ExportResult result{sdk::common::ExportResult::kSuccess};
  bool hold{false};  // exports wait while set
  std::vector<std::chrono::steady_clock::time_point> export_starts;
  std::string scope_name;  // read from the data after any hold
  std::size_t resource_attributes{0};

  void Hold(bool on)
  {
    std::lock_guard<std::mutex> lock(mutex);
    hold = on;
    changed.notify_all();
  }
  // Waits up to 30 s for `done` under the lock; false if it never came.
  template <class Done>
  bool WaitFor(Done done)
  {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), done);
  }

  void Add(std::string event)
  {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(event));
    changed.notify_all();
  }
  std::vector<std::string> Events()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  std::vector<std::chrono::steady_clock::time_point> ExportStarts()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return export_starts;
  }
};

class LoggingExporter final : public PushMetricExporter
{
public:
  explicit LoggingExporter(std::shared_ptr<ExporterLog> log) : log_(std::move(log)) {}

  sdk::common::ExportResult Export(const ResourceMetrics &data) noexcept override
  {
    {
      std::unique_lock<std::mutex> lock(log_->mutex);
      log_->export_starts.push_back(std::chrono::steady_clock::now());
      log_->changed.notify_all();
      log_->changed.wait(lock, [this] { return !log_->hold; });
      log_->scope_name          = data.scope_metrics.front().scope->GetName();
      log_->resource_attributes = data.resource->GetAttributes().size();
    }
    std::size_t points = 0;
    for (const auto &scope : data.scope_metrics)
      for (const auto &metric : scope.metric_data)
        points += metric.point_data_attributes.size();
    log_->Add("export " + std::to_string(points));
    return log_->result;
  }
  AggregationTemporality GetAggregationTemporality(InstrumentType type) const noexcept override
  {
    return MetricExporterPreferences{TemporalityPreference::kDelta}.GetAggregationTemporality(type);
  }
  AggregationType GetDefaultAggregationType(InstrumentType) const noexcept override
  {
    return AggregationType::kBase2ExponentialHistogram;
  }
  bool ForceFlush(Timeout) noexcept override
  {
    log_->Add("flush");
    return true;
  }
  bool Shutdown(Timeout) noexcept override
  {
    log_->Add("shutdown");
    return true;
  }

private:
  std::shared_ptr<ExporterLog> log_;
};

struct Fixture
{
  explicit Fixture(PeriodicExportingMetricReaderOptions options = {milliseconds(3600000),
                                                                   milliseconds(1000)})
  {
    reader = std::make_shared<PeriodicExportingMetricReader>(std::make_unique<LoggingExporter>(log),
                                                             options);
    provider = testing::MakeProvider({reader});
    counter  = provider->GetMeter("lib")->CreateUInt64Counter("c");
  }
  std::shared_ptr<ExporterLog> log = std::make_shared<ExporterLog>();
  std::shared_ptr<PeriodicExportingMetricReader> reader;
  std::shared_ptr<MeterProvider> provider;
  nostd::unique_ptr<nerivant::metrics::Counter<uint64_t>> counter;
};

TEST(PeriodicReaderTest, ForceFlushCollectsAndExportsNow)
{
  Fixture f;
  f.counter->Add(1, {{"a", 1}});
  f.counter->Add(1, {{"a", 2}});
  EXPECT_TRUE(f.provider->ForceFlush());
  EXPECT_EQ(f.log->Events(), (std::vector<std::string>{"export 2", "flush"}));
  // Nothing new: a delta export has nothing to send, and sends nothing.
  EXPECT_TRUE(f.provider->ForceFlush());
  EXPECT_EQ(f.log->Events().size(), 3u);
}

TEST(PeriodicReaderTest, FailedExportFailsTheFlush)
{
  Fixture f;
  f.log->result = sdk::common::ExportResult::kFailure;
  f.counter->Add(1);
  EXPECT_FALSE(f.provider->ForceFlush());
}

void ObserveOne(nerivant::metrics::ObserverResult result, void *)
{
  nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result)->Observe(1);
}

// A last collection and export, observable instruments included, then the
// exporter's shutdown; the reader's streams follow the exporter's
// temporality and histogram choice.
TEST(PeriodicReaderTest, ShutdownExportsOnceMoreThenShutsTheExporterDown)
{
  Fixture f;
  EXPECT_EQ(f.reader->GetAggregationTemporality(InstrumentType::kCounter),
            AggregationTemporality::kDelta);
  EXPECT_EQ(f.reader->GetDefaultAggregationType(InstrumentType::kHistogram),
            AggregationType::kBase2ExponentialHistogram);
  f.counter->Add(3);
  auto gauge = f.provider->GetMeter("lib")->CreateInt64ObservableGauge("g");
  gauge->AddCallback(ObserveOne, nullptr);
  EXPECT_TRUE(f.provider->Shutdown());
  EXPECT_EQ(f.log->Events(), (std::vector<std::string>{"export 2", "shutdown"}));
  EXPECT_FALSE(f.reader->ForceFlush());
}

// Destroyed long before its first interval ends, the reader does not wait
// for it: its destructor shuts the exporter down at once.
TEST(PeriodicReaderTest, DestructorShutsDownPromptly)
{
  auto log = std::make_shared<ExporterLog>();
  {
    PeriodicExportingMetricReader reader(std::make_unique<LoggingExporter>(log),
                                         {milliseconds::max(), milliseconds::max()});
    EXPECT_EQ(reader.GetExportTimeout(), reader.GetExportInterval());
  }
  EXPECT_EQ(log->Events(), (std::vector<std::string>{"shutdown"}));
}

TEST(PeriodicReaderTest, OptionsAreMadeSafe)
{
  struct Case
  {
    const char *name;
    long long interval, timeout;
    long long effective_interval, effective_timeout;
    std::size_t warnings;
  };
  const Case cases[] = {
      {"as given", 1000, 500, 1000, 500, 0},
      {"interval 0: the default, never a busy loop", 0, 500, 60000, 500, 1},
      {"negative interval", -5, 500, 60000, 500, 1},
      {"timeout above the interval is lowered", 100, 500, 100, 100, 0},
      {"timeout 0 is the interval", 100, 0, 100, 100, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    PeriodicExportingMetricReader reader(
        std::make_unique<LoggingExporter>(std::make_shared<ExporterLog>()),
        {milliseconds(c.interval), milliseconds(c.timeout)});
    EXPECT_EQ(reader.GetExportInterval().count(), c.effective_interval);
    EXPECT_EQ(reader.GetExportTimeout().count(), c.effective_timeout);
    EXPECT_EQ(capture.Lines(LogCapture::LogLevel::Warning).size(), c.warnings);
  }
}

// An exporter stuck in the last export holds neither Shutdown past its
// timeout nor the destruction of provider and reader; the export then
// finishes on its own with its data intact and the exporter is shut down.
TEST(PeriodicReaderTest, SlowExporterHoldsNoCallerPastTheTimeout)
{
  Fixture f;
  f.log->Hold(true);
  // Ends the hold after 30 s, so that a reader waiting without bound fails
  // the test instead of hanging it.
  std::thread rescue(
      [log = f.log]
      {
        if (!log->WaitFor([&] { return !log->hold; }))
        {
          log->Hold(false);
        }
      });
  f.counter->Add(1);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(f.provider->Shutdown(milliseconds(100)));
  f.counter.reset();
  f.provider.reset();
  f.reader.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  f.log->Hold(false);
  EXPECT_TRUE(f.log->WaitFor([&] { return f.log->events.size() == 2; }));
  EXPECT_EQ(f.log->Events(), (std::vector<std::string>{"export 1", "shutdown"}));
  EXPECT_EQ(f.log->scope_name, "lib");
  EXPECT_EQ(f.log->resource_attributes, 0u);
  rescue.join();
}

// ForceFlush while Shutdown's last export is under way fails at once, and
// does not race with Shutdown (under TSan).
TEST(PeriodicReaderTest, FlushDuringShutdownFails)
{
  Fixture f;
  f.counter->Add(1);
  // Relaxed on purpose: no ordering between the threads but the reader's own.
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  std::atomic<int> flushes{0};
  std::thread flusher(
      [&]
      {
        while (!go.load(std::memory_order_relaxed))
        {
          std::this_thread::yield();
        }
        while (!stop.load(std::memory_order_relaxed))
        {
          EXPECT_FALSE(f.reader->ForceFlush(milliseconds(1)));
          flushes.fetch_add(1, std::memory_order_relaxed);
        }
      });
  f.log->Hold(true);
  std::thread shutdown([&] { EXPECT_TRUE(f.provider->Shutdown()); });
  ASSERT_TRUE(f.log->WaitFor([&] { return !f.log->export_starts.empty(); }));
  go.store(true, std::memory_order_relaxed);
  while (flushes.load(std::memory_order_relaxed) < 100)
  {
    std::this_thread::yield();
  }
  f.log->Hold(false);
  stop.store(true, std::memory_order_relaxed);
  flusher.join();
  shutdown.join();
  EXPECT_EQ(f.log->Events(), (std::vector<std::string>{"export 1", "shutdown"}));
}

// Collections start an interval apart, however long an export takes and
// whatever ForceFlush calls come in between.
TEST(PeriodicReaderTest, IntervalRunsFromStartToStart)
{
  Fixture f({milliseconds(1000), milliseconds(1000)});
  auto gauge = f.provider->GetMeter("lib")->CreateInt64ObservableGauge("g");
  gauge->AddCallback(ObserveOne, nullptr);  // every collection exports
  f.log->Hold(true);
  ASSERT_TRUE(f.log->WaitFor([&] { return !f.log->export_starts.empty(); }));
  const auto first = f.log->ExportStarts()[0];
  std::this_thread::sleep_until(first + milliseconds(500));
  f.log->Hold(false);
  EXPECT_TRUE(f.reader->ForceFlush());
  ASSERT_TRUE(f.log->WaitFor([&] { return f.log->export_starts.size() >= 3; }));
  // The next start is due 1000 ms after the first; counted from the end of
  // the long export or from the flush it would come 1500 ms after it.
  EXPECT_LT(f.log->ExportStarts()[2] - first, milliseconds(1300));
}

// With a short interval the reader's thread exports on its own.
TEST(PeriodicReaderTest, ExportsEveryInterval)
{
  Fixture f({milliseconds(5), milliseconds(5)});
  for (int i = 0; i < 3; ++i)
  {
    f.counter->Add(1);
    std::unique_lock<std::mutex> lock(f.log->mutex);
    const std::size_t seen = f.log->events.size();
    ASSERT_TRUE(f.log->changed.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return f.log->events.size() > seen; }));
  }
}
}  // namespace
}  // namespace nerivant::sdk::metrics
