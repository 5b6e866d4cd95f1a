// The cost of a span against the log line it would replace: spdlog's
// asynchronous logger with a null sink logging one message with three
// fields, against a sampled span (start, three attributes, end) through the
// batch span processor and an exporter that discards. Also the cost of a
// span the sampler drops, and of the composite rule-based sampler's decision.
//
// Compare items_per_second (and the CPU columns) of rows with the same
// thread count. On a machine shared with other work the wall clock is
// noisy; the CPU per event is the steadier measure.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/sdk/trace/batch_span_processor.h"
#include "nerivant/sdk/trace/composable_samplers.h"
#include "nerivant/sdk/trace/samplers.h"
#include "nerivant/sdk/trace/span_data.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"
#include "nerivant/trace/span_context_kv_iterable_view.h"
#include "spdlog_reference.h"

namespace
{
using nerivant::bench::kMethod;
using nerivant::bench::kQueueSize;
using nerivant::bench::kStatus;
using nerivant::bench::kUser;
using nerivant::bench::OneAndTwoThreads;
namespace sdk_trace = nerivant::sdk::trace;
namespace trace     = nerivant::trace;
namespace nostd     = nerivant::nostd;

// Accepts every batch and lets the processor destroy it.
class DiscardingExporter final : public sdk_trace::SpanExporter
{
public:
  std::unique_ptr<sdk_trace::Recordable> MakeRecordable() noexcept override
  {
    return std::make_unique<sdk_trace::SpanData>();
  }
  nerivant::sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk_trace::Recordable>> &) noexcept override
  {
    return nerivant::sdk::common::ExportResult::kSuccess;
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }
};

struct Pipeline
{
  std::unique_ptr<sdk_trace::TracerProvider> provider;
  sdk_trace::BatchSpanProcessor *processor = nullptr;
  nostd::shared_ptr<trace::Tracer> tracer;
};

Pipeline MakePipeline(std::unique_ptr<sdk_trace::Sampler> sampler)
{
  sdk_trace::BatchSpanProcessorOptions options;
  options.max_queue_size        = kQueueSize;
  options.max_export_batch_size = 512;
  options.schedule_delay        = nerivant::sdk::common::BatchExportOptions::Duration(5000);
  auto processor                = std::make_unique<sdk_trace::BatchSpanProcessor>(
      std::make_unique<DiscardingExporter>(), options);
  Pipeline pipeline;
  pipeline.processor = processor.get();
  std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
  processors.push_back(std::move(processor));
  pipeline.provider = sdk_trace::TracerProviderFactory::Create(
      std::move(processors), nerivant::sdk::resource::Resource::GetDefault(), std::move(sampler));
  pipeline.tracer = pipeline.provider->GetTracer("bench", "1.0");
  return pipeline;
}

// One pipeline per sampler kind, made once and shared by the threads.
Pipeline &Sampled()
{
  static Pipeline pipeline = MakePipeline(nullptr);  // parent based, always-on root
  return pipeline;
}
Pipeline &AlwaysOff()
{
  static Pipeline pipeline = MakePipeline(sdk_trace::AlwaysOffSamplerFactory::Create());
  return pipeline;
}
Pipeline &RatioMiss()
{
  // Practically every trace misses a ratio of one in a billion.
  static Pipeline pipeline = MakePipeline(sdk_trace::TraceIdRatioBasedSamplerFactory::Create(1e-9));
  return pipeline;
}

void BM_SpdlogAsyncEvent(benchmark::State &state)
{
  nerivant::bench::SpdlogAsyncLine(state);
}
BENCHMARK(BM_SpdlogAsyncEvent)->Apply(OneAndTwoThreads);
BENCHMARK(BM_SpdlogAsyncEvent)->Apply(OneAndTwoThreads)->MeasureProcessCPUTime();

void RunSpans(benchmark::State &state, Pipeline &pipeline)
{
  const std::uint64_t dropped_before = pipeline.processor->DroppedSpanCount();
  for (auto _ : state)
  {
    auto span = pipeline.tracer->StartSpan("request");
    span->SetAttribute("http.method", kMethod);
    span->SetAttribute("http.status_code", kStatus);
    span->SetAttribute("user.id", kUser);
    span->End();
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0)
  {
    // Spans the queue had no room for: they cost less than exported ones.
    state.counters["queue_full_drops"] =
        static_cast<double>(pipeline.processor->DroppedSpanCount() - dropped_before);
  }
}

void BM_SampledSpan(benchmark::State &state)
{
  RunSpans(state, Sampled());
}
BENCHMARK(BM_SampledSpan)->Apply(OneAndTwoThreads);
BENCHMARK(BM_SampledSpan)->Apply(OneAndTwoThreads)->MeasureProcessCPUTime();

void BM_DroppedSpanAlwaysOff(benchmark::State &state)
{
  RunSpans(state, AlwaysOff());
}
BENCHMARK(BM_DroppedSpanAlwaysOff)->Apply(OneAndTwoThreads);
BENCHMARK(BM_DroppedSpanAlwaysOff)->Apply(OneAndTwoThreads)->MeasureProcessCPUTime();

void BM_DroppedSpanRatioMiss(benchmark::State &state)
{
  RunSpans(state, RatioMiss());
}
BENCHMARK(BM_DroppedSpanRatioMiss)->Apply(OneAndTwoThreads);
BENCHMARK(BM_DroppedSpanRatioMiss)->Apply(OneAndTwoThreads)->MeasureProcessCPUTime();

// The decision alone, for a root span with three attributes.
using Attributes = std::vector<std::pair<std::string, nerivant::common::AttributeValue>>;
using Links      = std::vector<std::pair<trace::SpanContext, Attributes>>;

void RunDecisions(benchmark::State &state, sdk_trace::Sampler &sampler)
{
  const Attributes attributes = {{"http.route", "/api/v10/orders"},
                                 {"http.method", "GET"},
                                 {"http.status_code", std::int64_t{200}}};
  const nerivant::common::KeyValueIterableView<Attributes> attribute_view(attributes);
  const Links links;
  const trace::SpanContextKeyValueIterableView<Links> link_view(links);
  const trace::SpanContext parent;
  std::uint8_t id_bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const trace::TraceId trace_id(id_bytes);
  for (auto _ : state)
  {
    auto result = sampler.ShouldSample(parent, trace_id, "request", trace::SpanKind::kServer,
                                       attribute_view, link_view);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DecisionParentBasedAlwaysOn(benchmark::State &state)
{
  static auto sampler = sdk_trace::ParentBasedSamplerFactory::Create(
      std::shared_ptr<sdk_trace::Sampler>(sdk_trace::AlwaysOnSamplerFactory::Create()));
  RunDecisions(state, *sampler);
}
BENCHMARK(BM_DecisionParentBasedAlwaysOn);

// Ten rules matching "http.route" against patterns; only the last matches,
// so every rule is tried. Its sampler keeps everything (threshold 0), as
// the parent-based always-on sampler does.
void BM_DecisionRuleBasedTenRules(benchmark::State &state)
{
  static auto sampler = []
  {
    std::vector<sdk_trace::PredicatedSampler> rules;
    for (int i = 1; i <= 10; ++i)
    {
      sdk_trace::RuleBasedPredicateOptions options;
      options.attribute_patterns = sdk_trace::RuleBasedPredicateOptions::AttributePatterns{
          "http.route", {"/api/v" + std::to_string(i) + "/o*"}, {"*/internal/*"}};
      rules.push_back({std::make_shared<sdk_trace::RuleBasedPredicate>(options),
                       std::make_shared<sdk_trace::ComposableProbabilitySampler>(1.0)});
    }
    return sdk_trace::CompositeSamplerFactory::Create(
        std::make_shared<sdk_trace::ComposableRuleBasedSampler>(std::move(rules)));
  }();
  RunDecisions(state, *sampler);
}
BENCHMARK(BM_DecisionRuleBasedTenRules);
}  // namespace
