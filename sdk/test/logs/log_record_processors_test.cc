// The simple and batch log record processors behind loggers: export at
// emit without overlapping calls, batch accounting under concurrency,
// prompt destruction, values made safe, an export outliving its provider,
// an exporter logging through its own provider, and the environment
// defaults.
// Several tests run threads. The batching itself is shared with spans and
// tested in depth there.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../common/reading_exporter.h"
#include "../configuration/log_capture.h"
#include "logs_test_helpers.h"
#include "nerivant/sdk/logs/batch_log_record_processor.h"

namespace nerivant::sdk::logs
{
namespace
{
using nerivant::logs::Severity;
using sdk::configuration::testing::LogCapture;
using testing::Collected;
using testing::CollectingExporter;
using namespace std::chrono_literals;

using Duration = sdk::common::BatchExportOptions::Duration;

BatchLogRecordProcessorOptions Options(std::size_t queue, std::size_t batch, Duration delay)
{
  BatchLogRecordProcessorOptions options;
  options.max_queue_size        = queue;
  options.max_export_batch_size = batch;
  options.schedule_delay        = delay;
  return options;
}

// A provider with one batch processor over a collecting exporter.
struct BatchFixture
{
  explicit BatchFixture(const BatchLogRecordProcessorOptions &options)
  {
    auto processor = std::make_unique<BatchLogRecordProcessor>(
        std::make_unique<CollectingExporter>(collected), options);
    batch    = processor.get();
    provider = LoggerProviderFactory::Create(std::move(processor));
    logger   = provider->GetLogger("test");
  }

  void Emit(int count)
  {
    for (int i = 0; i < count; ++i)
    {
      logger->EmitLogRecord(Severity::kInfo, "record", {{"i", i}});
    }
  }

  std::shared_ptr<Collected> collected = std::make_shared<Collected>();
  std::unique_ptr<LoggerProvider> provider;
  BatchLogRecordProcessor *batch = nullptr;
  nostd::shared_ptr<nerivant::logs::Logger> logger;
};

void RunThreads(int count, const std::function<void()> &work)
{
  std::vector<std::thread> threads;
  for (int t = 0; t < count; ++t)
  {
    threads.emplace_back(work);
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
}

TEST(SimpleLogRecordProcessorTest, ExportsAtEmitWithoutOverlap)
{
  auto collected = std::make_shared<Collected>();
  auto provider  = LoggerProviderFactory::Create(
       SimpleLogRecordProcessorFactory::Create(std::make_unique<CollectingExporter>(collected)));
  auto logger = provider->GetLogger("test");
  RunThreads(4,
             [&]
             {
               for (int i = 0; i < 200; ++i)
               {
                 logger->EmitLogRecord(Severity::kInfo, "record");
               }
             });
  EXPECT_EQ(collected->Count(), 800u);
  EXPECT_FALSE(collected->overlapped);
  for (std::size_t size : collected->batch_sizes)
  {
    EXPECT_EQ(size, 1u);
  }
  EXPECT_TRUE(provider->ForceFlush());
  EXPECT_EQ(collected->force_flushes, 1);
}

// Several threads log into a small queue behind a hung exporter: every
// record is either exported or counted as dropped, and the warnings name
// log records.
TEST(BatchLogRecordProcessorTest, AccountingUnderConcurrency)
{
  LogCapture log(LogCapture::LogLevel::Warning);
  BatchFixture f(Options(16, 4, Duration(1)));
  f.collected->Hold();
  constexpr int kThreads = 4;
  constexpr int kRecords = 500;
  RunThreads(kThreads, [&] { f.Emit(kRecords); });
  const std::uint64_t dropped = f.batch->DroppedRecordCount();
  EXPECT_GT(dropped, 0u);
  f.collected->Release();
  EXPECT_TRUE(f.provider->Shutdown());
  EXPECT_EQ(f.collected->Count() + dropped, static_cast<std::uint64_t>(kThreads * kRecords));
  EXPECT_FALSE(f.collected->overlapped);

  const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("BatchLogRecordProcessor: queue full"), std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("dropped " + std::to_string(dropped) + " log records"),
            std::string::npos)
      << warnings[1];
}

// Destroying the provider (its last reference) does not wait out a long
// schedule delay and exports what is queued, even records emitted by
// threads that have ended.
TEST(BatchLogRecordProcessorTest, DestructionIsPromptAndLosesNothing)
{
  auto collected   = std::make_shared<Collected>();
  const auto start = std::chrono::steady_clock::now();
  {
    BatchFixture f(Options(1000, 100, Duration(3600 * 1000)));
    collected = f.collected;
    RunThreads(3, [&] { f.Emit(50); });
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(collected->Count(), 150u);
  EXPECT_EQ(collected->shutdowns, 1);
}

TEST(BatchLogRecordProcessorTest, UnworkableValuesAreMadeSafe)
{
  BatchFixture f(Options(0, 0, Duration(0)));
  EXPECT_EQ(f.batch->options().max_queue_size, 1u);
  EXPECT_EQ(f.batch->options().max_export_batch_size, 1u);
  f.Emit(1);
  EXPECT_TRUE(f.collected->WaitFor(1));
  EXPECT_TRUE(f.provider->ForceFlush());
}

using ReadingExporter =
    nerivant::sdk::common::testing::ReadingExporterFor<LogRecordData, LogRecordExporter>;

// A Shutdown that gives up leaves the export in flight to finish after the
// provider is gone; the resource and scope its records refer to stay valid
// until that export has returned.
TEST(BatchLogRecordProcessorTest, AnExportOutlivingItsProviderReadsValidRecords)
{
  auto state = std::make_shared<nerivant::sdk::common::testing::ReadingState>();
  {
    auto options           = Options(100, 1, Duration(0));
    options.export_timeout = Duration(100);
    std::vector<std::unique_ptr<LogRecordProcessor>> processors;
    processors.push_back(std::make_unique<BatchLogRecordProcessor>(
        std::make_unique<ReadingExporter>(state), options));
    const sdk::resource::Resource resource({}, "https://example.com/schemas/resource");
    auto provider = LoggerProviderFactory::Create(std::move(processors), resource);
    provider->GetLogger("a scope whose name is long enough for the heap")
        ->EmitLogRecord(Severity::kInfo, "in flight");
    std::unique_lock<std::mutex> lock(state->mutex);
    ASSERT_TRUE(state->changed.wait_for(lock, 10s, [&] { return state->exporting; }));
  }  // the provider gives up waiting, and it and its logger are destroyed
  std::unique_lock<std::mutex> lock(state->mutex);
  state->go = true;
  state->changed.notify_all();
  ASSERT_TRUE(state->changed.wait_for(lock, 10s, [&] { return state->destroyed; }));
  EXPECT_EQ(state->read, std::vector<std::string>{"a scope whose name is long enough for the heap "
                                                  "https://example.com/schemas/resource"});
}

// An exporter whose own work is logged through the provider it exports for
// emits a record and flushes the provider from inside Export. Nothing waits
// for the export in progress: ForceFlush returns false at once, and the
// simple processor drops (and counts) the record instead of exporting into
// itself.
TEST(LogRecordProcessorsTest, ExporterLoggingThroughItsOwnProvider)
{
  struct Shared
  {
    LoggerProvider *provider = nullptr;
    nostd::shared_ptr<nerivant::logs::Logger> logger;
    std::atomic<bool> reentered{false};
    bool flush_result = true;
  };
  class SelfLoggingExporter final : public LogRecordExporter
  {
  public:
    SelfLoggingExporter(std::shared_ptr<Shared> shared, std::shared_ptr<Collected> collected)
        : shared_(std::move(shared)), collecting_(std::move(collected))
    {
    }
    std::unique_ptr<Recordable> MakeRecordable() noexcept override
    {
      return collecting_.MakeRecordable();
    }
    sdk::common::ExportResult Export(
        const nostd::span<std::unique_ptr<Recordable>> &records) noexcept override
    {
      if (!shared_->reentered.exchange(true))
      {
        shared_->logger->EmitLogRecord(Severity::kInfo, "inner");
        shared_->flush_result = shared_->provider->ForceFlush();
      }
      return collecting_.Export(records);
    }
    bool ForceFlush(Timeout timeout) noexcept override { return collecting_.ForceFlush(timeout); }
    bool Shutdown(Timeout timeout) noexcept override { return collecting_.Shutdown(timeout); }

  private:
    std::shared_ptr<Shared> shared_;
    CollectingExporter collecting_;
  };

  for (const bool simple : {true, false})
  {
    SCOPED_TRACE(simple ? "simple" : "batch");
    auto shared    = std::make_shared<Shared>();
    auto collected = std::make_shared<Collected>();
    auto exporter  = std::make_unique<SelfLoggingExporter>(shared, collected);
    std::unique_ptr<LogRecordProcessor> processor =
        simple ? SimpleLogRecordProcessorFactory::Create(std::move(exporter))
               : BatchLogRecordProcessorFactory::Create(std::move(exporter),
                                                        Options(100, 1, Duration(0)));
    auto *simple_processor = dynamic_cast<SimpleLogRecordProcessor *>(processor.get());
    auto provider          = LoggerProviderFactory::Create(std::move(processor));
    shared->provider       = provider.get();
    shared->logger         = provider->GetLogger("l");
    shared->logger->EmitLogRecord(Severity::kInfo, "outer");
    ASSERT_TRUE(collected->WaitFor(1));
    EXPECT_TRUE(provider->ForceFlush());
    EXPECT_FALSE(shared->flush_result);
    EXPECT_EQ(collected->Count(), simple ? 1u : 2u);
    if (simple_processor != nullptr)
    {
      EXPECT_EQ(simple_processor->DroppedRecordCount(), 1u);
    }
    shared->logger = nullptr;
  }
}

TEST(BatchLogRecordProcessorOptionsTest, DefaultsFromTheEnvironment)
{
  const char *names[] = {"NRVT_BATCH_LOG_MAX_QUEUE_SIZE", "NRVT_BATCH_LOG_SCHEDULE_DELAY",
                         "NRVT_BATCH_LOG_EXPORT_TIMEOUT", "NRVT_BATCH_LOG_MAX_EXPORT_BATCH_SIZE"};
  for (const char *name : names)
  {
    ::unsetenv(name);
  }
  {
    const BatchLogRecordProcessorOptions options;
    EXPECT_EQ(options.max_queue_size, 2048u);
    EXPECT_EQ(options.schedule_delay, Duration(1000));
    EXPECT_EQ(options.export_timeout, Duration(30000));
    EXPECT_EQ(options.max_export_batch_size, 512u);
  }
  ::setenv(names[0], "10", 1);
  ::setenv(names[1], "250", 1);
  ::setenv(names[2], "7000", 1);
  ::setenv(names[3], "7", 1);
  {
    const BatchLogRecordProcessorOptions options;
    EXPECT_EQ(options.max_queue_size, 10u);
    EXPECT_EQ(options.schedule_delay, Duration(250));
    EXPECT_EQ(options.export_timeout, Duration(7000));
    EXPECT_EQ(options.max_export_batch_size, 7u);
  }
  ::setenv(names[1], "1s", 1);
  {
    LogCapture log;
    EXPECT_EQ(BatchLogRecordProcessorOptions().schedule_delay, Duration(1000));
    const auto warnings = log.Lines(LogCapture::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("NRVT_BATCH_LOG_SCHEDULE_DELAY"), std::string::npos);
  }
  for (const char *name : names)
  {
    ::unsetenv(name);
  }
}
}  // namespace
}  // namespace nerivant::sdk::logs
