// The cost of a log record against the same line through spdlog: spdlog's
// asynchronous logger with a null sink logging one message with three
// fields, against a record (body and three attributes) through the batch
// log record processor and an exporter that discards. Also the cost of a
// record below the logger's minimum severity, and of building the SDK of
// examples/production.yaml against parsing the same file.
//
// Compare items_per_second (and the CPU columns) of rows with the same
// thread count. On a machine shared with other work the wall clock is
// noisy; the CPU per event is the steadier measure.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generated_configuration.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/logs/batch_log_record_processor.h"
#include "nerivant/sdk/logs/log_record_data.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "spdlog_reference.h"
#include "stand_in_builders.h"

namespace
{
using nerivant::bench::kMethod;
using nerivant::bench::kQueueSize;
using nerivant::bench::kStatus;
using nerivant::bench::kUser;
using nerivant::bench::OneAndTwoThreads;
namespace sdk_logs = nerivant::sdk::logs;
namespace nostd    = nerivant::nostd;
namespace config   = nerivant::sdk::configuration;
using nerivant::logs::Severity;

// Accepts every batch and lets the processor destroy it.
class DiscardingExporter final : public sdk_logs::LogRecordExporter
{
public:
  std::unique_ptr<sdk_logs::Recordable> MakeRecordable() noexcept override
  {
    return std::make_unique<sdk_logs::LogRecordData>();
  }
  nerivant::sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk_logs::Recordable>> &) noexcept override
  {
    return nerivant::sdk::common::ExportResult::kSuccess;
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }
};

struct Pipeline
{
  std::unique_ptr<sdk_logs::LoggerProvider> provider;
  sdk_logs::BatchLogRecordProcessor *processor = nullptr;
  nostd::shared_ptr<nerivant::logs::Logger> logger;
};

// A provider whose loggers keep records of `minimum` and above.
Pipeline MakePipeline(Severity minimum)
{
  sdk_logs::BatchLogRecordProcessorOptions options;
  options.max_queue_size        = kQueueSize;
  options.max_export_batch_size = 512;
  options.schedule_delay        = nerivant::sdk::common::BatchExportOptions::Duration(1000);
  auto processor                = std::make_unique<sdk_logs::BatchLogRecordProcessor>(
      std::make_unique<DiscardingExporter>(), options);
  Pipeline pipeline;
  pipeline.processor = processor.get();
  std::vector<std::unique_ptr<sdk_logs::LogRecordProcessor>> processors;
  processors.push_back(std::move(processor));
  pipeline.provider = sdk_logs::LoggerProviderFactory::Create(
      std::move(processors), nerivant::sdk::resource::Resource::GetDefault(),
      std::make_unique<sdk_logs::LoggerConfigurator>(
          sdk_logs::LoggerConfigurator::Builder(
              sdk_logs::LoggerConfig::Create(true, minimum, false))
              .Build()));
  pipeline.logger = pipeline.provider->GetLogger("bench", "1.0");
  return pipeline;
}

// One pipeline per case, made once and shared by the threads.
Pipeline &Everything()
{
  static Pipeline pipeline = MakePipeline(Severity::kInvalid);
  return pipeline;
}
Pipeline &WarningsOnly()
{
  static Pipeline pipeline = MakePipeline(Severity::kWarn);
  return pipeline;
}

void BM_SpdlogAsyncLog(benchmark::State &state)
{
  nerivant::bench::SpdlogAsyncLine(state);
}
BENCHMARK(BM_SpdlogAsyncLog)->Apply(OneAndTwoThreads);
BENCHMARK(BM_SpdlogAsyncLog)->Apply(OneAndTwoThreads)->MeasureProcessCPUTime();

void RunRecords(benchmark::State &state, Pipeline &pipeline, Severity severity)
{
  const std::uint64_t dropped_before = pipeline.processor->DroppedRecordCount();
  for (auto _ : state)
  {
    pipeline.logger->EmitLogRecord(severity, "request",
                                   {{"http.method", nostd::string_view(kMethod)},
                                    {"http.status_code", kStatus},
                                    {"user.id", nostd::string_view(kUser)}});
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0)
  {
    // The share of records the queue had no room for: they cost less than
    // exported ones, so a rate is only comparable while this stays small.
    const auto dropped =
        static_cast<double>(pipeline.processor->DroppedRecordCount() - dropped_before);
    state.counters["dropped_pct"] =
        100.0 * dropped / static_cast<double>(state.iterations() * state.threads());
  }
}

void BM_LogRecord(benchmark::State &state)
{
  RunRecords(state, Everything(), Severity::kInfo);
}
BENCHMARK(BM_LogRecord)->Apply(OneAndTwoThreads);
BENCHMARK(BM_LogRecord)->Apply(OneAndTwoThreads)->MeasureProcessCPUTime();

void BM_LogRecordBelowMinimumSeverity(benchmark::State &state)
{
  RunRecords(state, WarningsOnly(), Severity::kInfo);
}
BENCHMARK(BM_LogRecordBelowMinimumSeverity)->Apply(OneAndTwoThreads);

// What instrumentation pays to ask before building an expensive record.
void BM_LoggerEnabledBelowMinimumSeverity(benchmark::State &state)
{
  const auto &logger = WarningsOnly().logger;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(logger->Enabled(Severity::kInfo));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoggerEnabledBelowMinimumSeverity)->Apply(OneAndTwoThreads);

// Building the SDK a file describes, against reading the file: the stand-in
// builders take the place of the resource detectors and the nwp exporters,
// so that nothing reads the system or connects.
void BM_ParseProductionExample(benchmark::State &state)
{
  const std::string &text = nerivant::bench::ExampleFile("production.yaml");
  for (auto _ : state)
  {
    auto model = config::YamlConfigurationParser::ParseString("production.yaml", text);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_ParseProductionExample)->Unit(benchmark::kMicrosecond);

void BM_CreateProductionExample(benchmark::State &state)
{
  const auto model = config::YamlConfigurationParser::ParseString(
      "production.yaml", nerivant::bench::ExampleFile("production.yaml"));
  config::testing::Destinations destinations;
  std::shared_ptr<config::Registry> registry = config::RegistryFactory::Create();
  config::testing::CollectEveryExporter(registry.get(), &destinations);
  config::testing::RegisterStandIns(registry.get(), &destinations);
  // The file's warnings (one per build) would flood the output; building
  // also applies the file's log_level, so the handler is what is set aside.
  namespace internal_log = nerivant::sdk::common::internal_log;
  const auto handler     = internal_log::GlobalLogHandler::GetLogHandler();
  internal_log::GlobalLogHandler::SetLogHandler(nullptr);
  for (auto _ : state)
  {
    auto sdk = config::ConfiguredSdk::Create(registry, model);
    if (!sdk)
    {
      state.SkipWithError("production.yaml did not build");
      break;
    }
    // Shutting the providers down (joining their threads) is not building.
    state.PauseTiming();
    sdk.reset();
    state.ResumeTiming();
  }
  internal_log::GlobalLogHandler::SetLogHandler(handler);
}
BENCHMARK(BM_CreateProductionExample)->Unit(benchmark::kMicrosecond);
}  // namespace
