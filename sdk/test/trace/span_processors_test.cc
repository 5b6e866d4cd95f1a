// The simple and batch span processors: what reaches the exporter and when,
// dropping under load, flushing, shutting down, destruction, the values made
// safe, and the environment defaults. Several tests run threads.

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../common/reading_exporter.h"
#include "../configuration/log_capture.h"
#include "nerivant/sdk/trace/batch_span_processor.h"
#include "nerivant/sdk/trace/simple_span_processor.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"
#include "trace_test_helpers.h"

namespace
{
namespace sdk_trace = nerivant::sdk::trace;
namespace trace     = nerivant::trace;
using nerivant::sdk::configuration::testing::LogCapture;
using sdk_trace::testing::Collected;
using sdk_trace::testing::CollectingExporter;
using namespace std::chrono_literals;

using Duration = nerivant::sdk::common::BatchExportOptions::Duration;

sdk_trace::BatchSpanProcessorOptions Options(std::size_t queue,
                                             std::size_t batch,
                                             Duration delay,
                                             Duration timeout = Duration(30000))
{
  sdk_trace::BatchSpanProcessorOptions options;
  options.max_queue_size        = queue;
  options.max_export_batch_size = batch;
  options.schedule_delay        = delay;
  options.export_timeout        = timeout;
  return options;
}

// A provider with one batch processor over a collecting exporter.
struct BatchFixture
{
  explicit BatchFixture(const sdk_trace::BatchSpanProcessorOptions &options)
  {
    auto processor = std::make_unique<sdk_trace::BatchSpanProcessor>(
        std::make_unique<CollectingExporter>(collected), options);
    batch = processor.get();
    std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
    processors.push_back(std::move(processor));
    provider = sdk_trace::TracerProviderFactory::Create(std::move(processors));
    tracer   = provider->GetTracer("test");
  }

  void EndSpans(int count, const std::string &name = "s")
  {
    for (int i = 0; i < count; ++i)
    {
      tracer->StartSpan(name)->End();
    }
  }

  std::shared_ptr<Collected> collected = std::make_shared<Collected>();
  std::unique_ptr<sdk_trace::TracerProvider> provider;
  sdk_trace::BatchSpanProcessor *batch = nullptr;
  nerivant::nostd::shared_ptr<trace::Tracer> tracer;
};

// Runs `body` on a thread of its own; false when it has not returned within
// `timeout` (a deadlock), in which case the thread is left behind.
bool FinishesWithin(std::function<void()> body, std::chrono::seconds timeout = 20s)
{
  auto done   = std::make_shared<std::promise<void>>();
  auto future = done->get_future();
  std::thread(
      [body = std::move(body), done]
      {
        body();
        done->set_value();
      })
      .detach();
  return future.wait_for(timeout) == std::future_status::ready;
}

double ProcessCpuSeconds()
{
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
}  // namespace

TEST(SimpleSpanProcessorTest, ExportsSampledSpansAtOnceWithoutOverlap)
{
  auto collected = std::make_shared<Collected>();
  std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
  processors.push_back(sdk_trace::SimpleSpanProcessorFactory::Create(
      std::make_unique<CollectingExporter>(collected)));
  auto provider = sdk_trace::TracerProviderFactory::Create(std::move(processors));
  auto tracer   = provider->GetTracer("t");
  tracer->StartSpan("one")->End();
  EXPECT_EQ(collected->Names(), std::vector<std::string>{"one"});  // before End returned

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back(
        [&]
        {
          for (int i = 0; i < 200; ++i)
          {
            tracer->StartSpan("many")->End();
          }
        });
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
  EXPECT_EQ(collected->Count(), 801u);
  EXPECT_FALSE(collected->overlapped);

  // An unsampled span is not exported, even when recorded.
  auto processor = sdk_trace::SimpleSpanProcessorFactory::Create(
      std::make_unique<CollectingExporter>(collected));
  auto unsampled = processor->MakeRecordable();
  unsampled->SetIdentity(trace::SpanContext(), trace::SpanId());
  processor->OnEnd(std::move(unsampled));
  EXPECT_EQ(collected->Count(), 801u);
  EXPECT_TRUE(processor->Shutdown());
  EXPECT_FALSE(processor->Shutdown());
}

// A full batch goes out without waiting for the schedule delay; the rest
// waits for ForceFlush, which exports everything ended before it, flushes
// the exporter and waits for both.
TEST(BatchSpanProcessorTest, FullBatchesThenForceFlush)
{
  BatchFixture f(Options(100, 4, Duration(3600 * 1000)));
  f.EndSpans(9);
  ASSERT_TRUE(f.collected->WaitFor(8));
  {
    std::lock_guard<std::mutex> lock(f.collected->mutex);
    EXPECT_EQ(f.collected->batch_sizes, (std::vector<std::size_t>{4, 4}));
  }
  EXPECT_TRUE(f.provider->ForceFlush());
  EXPECT_EQ(f.collected->Count(), 9u);  // before ForceFlush returned
  EXPECT_EQ(f.collected->force_flushes, 1);
  EXPECT_TRUE(f.provider->Shutdown());
  EXPECT_EQ(f.collected->shutdowns, 1);
  EXPECT_FALSE(f.batch->ForceFlush());
}

TEST(BatchSpanProcessorTest, ScheduleDelayExportsAPartialBatch)
{
  BatchFixture f(Options(100, 50, Duration(20)));
  f.EndSpans(3);
  EXPECT_TRUE(f.collected->WaitFor(3));
}

// Unworkable values are made safe: a zero queue and batch count as one, a
// batch above the queue as the queue; durations beyond the clock mean
// "never" rather than overflowing into the past.
TEST(BatchSpanProcessorTest, UnworkableValuesAreMadeSafe)
{
  const auto forever     = Duration(std::numeric_limits<std::uint64_t>::max());
  const std::size_t huge = std::size_t{1} << 40;  // more records than memory holds
  const struct
  {
    sdk_trace::BatchSpanProcessorOptions given;
    std::size_t queue;
    std::size_t batch;
  } cases[] = {
      {Options(0, 0, Duration(5)), 1, 1},
      {Options(10, 0, Duration(5)), 10, 1},
      {Options(10, 11, Duration(5)), 10, 10},
      {Options(10, 3, forever, forever), 10, 3},
      {Options(huge, huge, Duration(5)), huge, huge},  // memory only for what is used
  };
  for (const auto &c : cases)
  {
    BatchFixture f(c.given);
    EXPECT_EQ(f.batch->options().max_queue_size, c.queue);
    EXPECT_EQ(f.batch->options().max_export_batch_size, c.batch);
    f.EndSpans(1);
    EXPECT_TRUE(f.provider->ForceFlush());
    EXPECT_EQ(f.collected->Count(), 1u);
  }
}

// schedule_delay 0 exports as soon as spans arrive, and the worker sleeps
// while there is nothing to do instead of spinning.
TEST(BatchSpanProcessorTest, ZeroScheduleDelayExportsAtOnceWithoutSpinning)
{
  BatchFixture f(Options(100, 50, Duration(0)));
  f.EndSpans(1);
  ASSERT_TRUE(f.collected->WaitFor(1));
  const double before = ProcessCpuSeconds();
  std::this_thread::sleep_for(300ms);
  EXPECT_LT(ProcessCpuSeconds() - before, 0.1);
  f.EndSpans(1);
  EXPECT_TRUE(f.collected->WaitFor(2));
}

// Destruction does not wait out a long schedule delay, and exports what is
// queued.
TEST(BatchSpanProcessorTest, DestructionIsPrompt)
{
  auto collected   = std::make_shared<Collected>();
  const auto start = std::chrono::steady_clock::now();
  {
    BatchFixture f(Options(100, 50, Duration(3600 * 1000)));
    collected = f.collected;
    f.EndSpans(3);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(collected->Count(), 3u);
  EXPECT_EQ(collected->shutdowns, 1);
}

// Several threads end spans into a small queue behind a slow exporter:
// every span is either exported or counted as dropped, Shutdown exports
// everything queued, one Warning says dropping began and one gives the total.
TEST(BatchSpanProcessorTest, AccountingUnderConcurrency)
{
  LogCapture log(LogCapture::LogLevel::Warning);
  const std::uint64_t process_dropped = nerivant::sdk::common::DroppedRecordsTotal();
  BatchFixture f(Options(16, 4, Duration(1)));
  {
    std::lock_guard<std::mutex> lock(f.collected->mutex);
    f.collected->hold = true;  // the exporter hangs until released
  }
  constexpr int kThreads = 4;
  constexpr int kSpans   = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
  {
    threads.emplace_back([&] { f.EndSpans(kSpans); });
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
  const std::uint64_t dropped = f.batch->DroppedSpanCount();
  EXPECT_GT(dropped, 0u);
  // The process-wide figure a status display shows counts the same drops.
  EXPECT_EQ(nerivant::sdk::common::DroppedRecordsTotal() - process_dropped, dropped);
  f.collected->Release();
  EXPECT_TRUE(f.provider->Shutdown());
  EXPECT_EQ(f.collected->Count() + dropped, static_cast<std::uint64_t>(kThreads * kSpans));
  EXPECT_FALSE(f.collected->overlapped);

  const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("queue full"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("dropped " + std::to_string(dropped) + " spans"), std::string::npos)
      << warnings[1];
}

// ForceFlush and Shutdown wait at most export_timeout for an export that
// does not return. The worker ends on its own once the exporter does; what
// was still queued then is dropped, since the provider it refers to is gone.
TEST(BatchSpanProcessorTest, ExportTimeoutBoundsTheWait)
{
  auto collected = std::make_shared<Collected>();
  {
    LogCapture log(LogCapture::LogLevel::Warning);
    BatchFixture f(Options(100, 1, Duration(0), Duration(100)));
    collected = f.collected;
    {
      std::lock_guard<std::mutex> lock(f.collected->mutex);
      f.collected->hold = true;
    }
    f.EndSpans(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.provider->ForceFlush());
    EXPECT_FALSE(f.provider->Shutdown());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The span still queued is counted as dropped by the time Shutdown returns.
    EXPECT_EQ(f.batch->DroppedSpanCount(), 1u);
    const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dropped 1 queued spans"), std::string::npos) << warnings[0];
  }
  collected->Release();
  {
    std::unique_lock<std::mutex> lock(collected->mutex);
    EXPECT_TRUE(collected->changed.wait_for(lock, 10s, [&] { return collected->shutdowns == 1; }) ||
                collected->shutdowns == 1);
  }
  EXPECT_EQ(collected->Count(), 1u);

  // The caller's own timeout bounds the wait as well.
  BatchFixture g(Options(100, 1, Duration(0)));
  {
    std::lock_guard<std::mutex> lock(g.collected->mutex);
    g.collected->hold = true;
  }
  g.EndSpans(1);
  EXPECT_FALSE(g.provider->ForceFlush(std::chrono::milliseconds(50)));
  g.collected->Release();
}

// export_timeout 0 means no limit on one export: ForceFlush and Shutdown
// wait for a worker that is still exporting (here slowly), and the
// exporter's own flush and shutdown get no limit either.
TEST(BatchSpanProcessorTest, ZeroExportTimeoutMeansNoLimit)
{
  BatchFixture f(Options(4096, 16, Duration(3600 * 1000), Duration(0)));
  f.collected->export_time = 2ms;  // set before any export reads it
  f.EndSpans(200);
  EXPECT_TRUE(f.provider->ForceFlush());
  EXPECT_EQ(f.collected->Count(), 200u);
  f.EndSpans(200);
  EXPECT_TRUE(f.provider->Shutdown());
  EXPECT_EQ(f.collected->Count(), 400u);
  EXPECT_EQ(f.batch->DroppedSpanCount(), 0u);
  EXPECT_EQ(f.collected->flush_timeout, std::chrono::microseconds::max());
  EXPECT_EQ(f.collected->shutdown_timeout, std::chrono::microseconds::max());
}

using ReadingExporter = nerivant::sdk::common::testing::ReadingExporterFor<sdk_trace::SpanData,
                                                                           sdk_trace::SpanExporter>;

// A Shutdown that gives up leaves the export in flight to finish after the
// provider is gone; the resource and scope its spans refer to stay valid
// until that export has returned.
TEST(BatchSpanProcessorTest, AnExportOutlivingItsProviderReadsValidSpans)
{
  auto state = std::make_shared<nerivant::sdk::common::testing::ReadingState>();
  {
    std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
    processors.push_back(std::make_unique<sdk_trace::BatchSpanProcessor>(
        std::make_unique<ReadingExporter>(state), Options(100, 1, Duration(0), Duration(100))));
    const nerivant::sdk::resource::Resource resource({}, "https://example.com/schemas/resource");
    auto provider =
        sdk_trace::TracerProviderFactory::Create(std::move(processors), resource, nullptr);
    auto tracer = provider->GetTracer("a scope whose name is long enough for the heap");
    tracer->StartSpan("in flight")->End();
    std::unique_lock<std::mutex> lock(state->mutex);
    ASSERT_TRUE(state->changed.wait_for(lock, 10s, [&] { return state->exporting; }));
  }  // the provider gives up waiting, and it and its tracer are destroyed
  std::unique_lock<std::mutex> lock(state->mutex);
  state->go = true;
  state->changed.notify_all();
  ASSERT_TRUE(state->changed.wait_for(lock, 10s, [&] { return state->destroyed; }));
  EXPECT_EQ(state->read, std::vector<std::string>{"a scope whose name is long enough for the heap "
                                                  "https://example.com/schemas/resource"});
}

// An exporter whose own work is traced through the provider it exports for
// ends a span and flushes the provider from inside Export. Nothing waits for
// the export in progress: ForceFlush returns false at once, and the simple
// processor drops (and counts) the span instead of exporting into itself.
TEST(SpanProcessorsTest, ExporterTracedThroughItsOwnProvider)
{
  struct Shared
  {
    sdk_trace::TracerProvider *provider = nullptr;
    nerivant::nostd::shared_ptr<trace::Tracer> tracer;
    std::atomic<bool> reentered{false};
    bool flush_result = true;
    std::chrono::steady_clock::duration flush_time{};
  };
  class SelfTracingExporter final : public sdk_trace::SpanExporter
  {
  public:
    SelfTracingExporter(std::shared_ptr<Shared> shared, std::shared_ptr<Collected> collected)
        : shared_(std::move(shared)), collecting_(std::move(collected))
    {
    }
    std::unique_ptr<sdk_trace::Recordable> MakeRecordable() noexcept override
    {
      return collecting_.MakeRecordable();
    }
    nerivant::sdk::common::ExportResult Export(
        const nerivant::nostd::span<std::unique_ptr<sdk_trace::Recordable>> &spans) noexcept
        override
    {
      if (!shared_->reentered.exchange(true))
      {
        shared_->tracer->StartSpan("inner")->End();
        const auto start      = std::chrono::steady_clock::now();
        shared_->flush_result = shared_->provider->ForceFlush();
        shared_->flush_time   = std::chrono::steady_clock::now() - start;
      }
      return collecting_.Export(spans);
    }
    bool ForceFlush(Timeout timeout) noexcept override { return collecting_.ForceFlush(timeout); }
    bool Shutdown(Timeout timeout) noexcept override { return collecting_.Shutdown(timeout); }

  private:
    std::shared_ptr<Shared> shared_;
    CollectingExporter collecting_;
  };

  const struct
  {
    const char *name;
    std::function<std::unique_ptr<sdk_trace::SpanProcessor>(std::unique_ptr<SelfTracingExporter>)>
        make;
    std::vector<std::string> exported;
  } cases[] = {
      {"simple",
       [](std::unique_ptr<SelfTracingExporter> exporter)
       { return sdk_trace::SimpleSpanProcessorFactory::Create(std::move(exporter)); },
       {"outer"}},
      {"batch",
       [](std::unique_ptr<SelfTracingExporter> exporter)
       {
         return sdk_trace::BatchSpanProcessorFactory::Create(
             std::move(exporter), Options(100, 1, Duration(0), Duration(20000)));
       },
       {"outer", "inner"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    auto shared    = std::make_shared<Shared>();
    auto collected = std::make_shared<Collected>();
    std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
    processors.push_back(c.make(std::make_unique<SelfTracingExporter>(shared, collected)));
    sdk_trace::SpanProcessor *processor = processors.back().get();
    auto provider    = sdk_trace::TracerProviderFactory::Create(std::move(processors));
    shared->provider = provider.get();
    shared->tracer   = provider->GetTracer("t");
    ASSERT_TRUE(FinishesWithin(
        [&]
        {
          shared->tracer->StartSpan("outer")->End();
          ASSERT_TRUE(collected->WaitFor(1));
          EXPECT_TRUE(provider->ForceFlush());
        }));
    EXPECT_FALSE(shared->flush_result);
    EXPECT_LT(shared->flush_time, 10s);
    EXPECT_EQ(collected->Names(), c.exported);
    if (auto *simple = dynamic_cast<sdk_trace::SimpleSpanProcessor *>(processor))
    {
      EXPECT_EQ(simple->DroppedSpanCount(), 1u);
    }
    shared->tracer = nullptr;
  }
}

TEST(BatchSpanProcessorTest, SpansEndedAfterShutdownAreDropped)
{
  BatchFixture f(Options(100, 10, Duration(5)));
  auto open = f.tracer->StartSpan("open");
  EXPECT_TRUE(f.batch->Shutdown());
  open->End();
  EXPECT_EQ(f.collected->Count(), 0u);
  EXPECT_FALSE(f.batch->Shutdown());
}

// Spans made on threads that have ended are ended, and released, on
// another: their memory and records move between the threads' caches.
TEST(BatchSpanProcessorTest, SpansOutliveTheThreadsThatMadeThem)
{
  BatchFixture f(Options(4096, 64, Duration(1)));
  std::vector<nerivant::nostd::shared_ptr<trace::Span>> handed_over;
  std::mutex mutex;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
  {
    threads.emplace_back(
        [&]
        {
          for (int i = 0; i < 300; ++i)
          {
            auto span = f.tracer->StartSpan("moved");
            span->SetAttribute("i", i);
            f.tracer->StartSpan("here")->End();
            std::lock_guard<std::mutex> lock(mutex);
            handed_over.push_back(std::move(span));
          }
        });
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
  for (auto &span : handed_over)
  {
    span->End();
  }
  handed_over.clear();
  EXPECT_TRUE(f.provider->ForceFlush());
  EXPECT_EQ(f.collected->Count() + f.batch->DroppedSpanCount(), 1800u);
}

TEST(BatchSpanProcessorOptionsTest, DefaultsFromTheEnvironment)
{
  const char *names[] = {"NRVT_BATCH_SPAN_MAX_QUEUE_SIZE", "NRVT_BATCH_SPAN_SCHEDULE_DELAY",
                         "NRVT_BATCH_SPAN_EXPORT_TIMEOUT", "NRVT_BATCH_SPAN_MAX_EXPORT_BATCH_SIZE"};
  for (const char *name : names)
  {
    ::unsetenv(name);
  }
  {
    const sdk_trace::BatchSpanProcessorOptions options;
    EXPECT_EQ(options.max_queue_size, 2048u);
    EXPECT_EQ(options.schedule_delay, Duration(5000));
    EXPECT_EQ(options.export_timeout, Duration(30000));
    EXPECT_EQ(options.max_export_batch_size, 512u);
  }
  ::setenv(names[0], "10", 1);
  ::setenv(names[1], " 250 ", 1);
  ::setenv(names[2], "18446744073709551615", 1);
  ::setenv(names[3], "7", 1);
  {
    LogCapture log;
    const sdk_trace::BatchSpanProcessorOptions options;
    EXPECT_EQ(options.max_queue_size, 10u);
    EXPECT_EQ(options.schedule_delay, Duration(250));
    EXPECT_EQ(options.export_timeout, Duration(std::numeric_limits<std::uint64_t>::max()));
    EXPECT_EQ(options.max_export_batch_size, 7u);
    EXPECT_TRUE(log.Lines(LogCapture::LogLevel::Warning).empty());
  }
  const char *invalid[] = {"-1", "5s", "1e3", "18446744073709551616", "0x10"};
  for (const char *text : invalid)
  {
    ::setenv(names[1], text, 1);
    LogCapture log;
    EXPECT_EQ(sdk_trace::BatchSpanProcessorOptions().schedule_delay, Duration(5000)) << text;
    const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_NE(warnings[0].find("NRVT_BATCH_SPAN_SCHEDULE_DELAY"), std::string::npos);
  }
  for (const char *name : names)
  {
    ::unsetenv(name);
  }
}
