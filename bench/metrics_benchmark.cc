// Recording and collecting metrics: ours against prometheus-cpp, the client
// library C++ services use for metrics, on the same work in one binary. For
// every measurement both look the series up by its attributes (labels) and
// then add or observe: our instrument's Add/Record with the attributes
// written at the call, prometheus-cpp's family.Add(labels) then
// Increment/Observe.
//
// Ratios to report: each BM_Ours_* against its BM_Prometheus_* twin
// (items_per_second, or time per collection or scrape), and the
// bytes_per_series counters of the memory benchmarks.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/exporters/prometheus/prometheus_exporter.h"
#include "nerivant/metrics/meter.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/meter_context.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/metrics/metric_reader.h"

namespace
{
namespace sdk = nerivant::sdk::metrics;

constexpr int kRoundRobinSets = 1000;
constexpr int kManySeries     = 10000;

// Collects on demand into nothing: what a scrape or an export would start
// from.
class BenchReader final : public sdk::MetricReader
{
public:
  sdk::AggregationTemporality GetAggregationTemporality(sdk::InstrumentType) const noexcept override
  {
    return sdk::AggregationTemporality::kCumulative;
  }

private:
  bool OnForceFlush(Timeout) noexcept override { return true; }
  bool OnShutdown(Timeout) noexcept override { return true; }
};

struct Ours
{
  Ours()
  {
    sdk::CardinalityLimits limits;
    limits.counter = limits.histogram = 2 * kManySeries;
    reader->SetCardinalityLimits(limits);
    auto context = sdk::MeterContextFactory::Create();
    context->AddMetricReader(reader);
    provider = sdk::MeterProviderFactory::Create(std::move(context));
    meter    = provider->GetMeter("bench", "1.0");
  }
  std::shared_ptr<BenchReader> reader = std::make_shared<BenchReader>();
  std::shared_ptr<sdk::MeterProvider> provider;
  std::shared_ptr<nerivant::metrics::Meter> meter;
};

struct Prometheus
{
  std::shared_ptr<prometheus::Registry> registry = std::make_shared<prometheus::Registry>();
};

// One provider and one registry for the whole run: threads of one benchmark
// share them, as the threads of a service share its instruments.
Ours &OursInstance()
{
  static Ours ours;
  return ours;
}
Prometheus &PrometheusInstance()
{
  static Prometheus prometheus;
  return prometheus;
}

const std::vector<std::string> &Routes()
{
  static const std::vector<std::string> routes = []
  {
    std::vector<std::string> r;
    for (int i = 0; i < kManySeries; ++i)
    {
      r.push_back("/api/item/" + std::to_string(i));
    }
    return r;
  }();
  return routes;
}

prometheus::Labels LabelsFor(const std::string &route)
{
  return {{"method", "GET"}, {"route", route}, {"status", "200"}};
}

// --- counter add, three attributes, one series ------------------------------

void BM_Ours_CounterAddOneSeries(benchmark::State &state)
{
  static auto counter = OursInstance().meter->CreateUInt64Counter("one_series");
  for (auto _ : state)
  {
    counter->Add(1, {{"method", "GET"}, {"route", "/api/cart"}, {"status", "200"}});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_CounterAddOneSeries)->Threads(1)->Threads(2)->UseRealTime();

void BM_Prometheus_CounterAddOneSeries(benchmark::State &state)
{
  static auto &family = prometheus::BuildCounter()
                            .Name("one_series")
                            .Help("one series")
                            .Register(*PrometheusInstance().registry);
  const prometheus::Labels labels = LabelsFor("/api/cart");
  for (auto _ : state)
  {
    family.Add(labels).Increment();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prometheus_CounterAddOneSeries)->Threads(1)->Threads(2)->UseRealTime();

// --- counter add, round-robin over 1,000 attribute sets ----------------------

void BM_Ours_CounterAddRoundRobin(benchmark::State &state)
{
  static auto counter = OursInstance().meter->CreateUInt64Counter("round_robin");
  const auto &routes  = Routes();
  std::size_t i       = 0;
  for (auto _ : state)
  {
    counter->Add(1, {{"method", "GET"}, {"route", routes[i]}, {"status", "200"}});
    i = i + 1 == kRoundRobinSets ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_CounterAddRoundRobin)->Threads(1)->Threads(2)->UseRealTime();

void BM_Prometheus_CounterAddRoundRobin(benchmark::State &state)
{
  static auto &family = prometheus::BuildCounter()
                            .Name("round_robin")
                            .Help("round robin")
                            .Register(*PrometheusInstance().registry);
  std::vector<prometheus::Labels> labels;
  for (int r = 0; r < kRoundRobinSets; ++r)
  {
    labels.push_back(LabelsFor(Routes()[r]));
  }
  std::size_t i = 0;
  for (auto _ : state)
  {
    family.Add(labels[i]).Increment();
    i = i + 1 == kRoundRobinSets ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prometheus_CounterAddRoundRobin)->Threads(1)->Threads(2)->UseRealTime();

// --- histogram record, default boundaries ------------------------------------

// Values spread over the default buckets (0 ... 10000).
constexpr double kValues[]        = {3,   7,   12,   30,   60,   80,   150,   300,
                                     600, 900, 1500, 3000, 6000, 9000, 12000, 42};
constexpr std::size_t kValueCount = sizeof(kValues) / sizeof(kValues[0]);

void BM_Ours_HistogramRecord(benchmark::State &state)
{
  static auto histogram = OursInstance().meter->CreateDoubleHistogram("latency");
  std::size_t i         = 0;
  for (auto _ : state)
  {
    histogram->Record(kValues[i], {{"method", "GET"}, {"route", "/api/cart"}, {"status", "200"}});
    i = (i + 1) % kValueCount;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ours_HistogramRecord)->Threads(1)->Threads(2)->UseRealTime();

void BM_Prometheus_HistogramObserve(benchmark::State &state)
{
  static auto &family = prometheus::BuildHistogram().Name("latency").Help("latency").Register(
      *PrometheusInstance().registry);
  // The same boundaries as our default.
  const prometheus::Histogram::BucketBoundaries boundaries = {
      0, 5, 10, 25, 50, 75, 100, 250, 500, 750, 1000, 2500, 5000, 7500, 10000};
  const prometheus::Labels labels = LabelsFor("/api/cart");
  std::size_t i                   = 0;
  for (auto _ : state)
  {
    family.Add(labels, boundaries).Observe(kValues[i]);
    i = (i + 1) % kValueCount;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prometheus_HistogramObserve)->Threads(1)->Threads(2)->UseRealTime();

// --- memory per series and one collection of 10,000 series -------------------

std::size_t HeapInUse()
{
  return mallinfo2().uordblks;
}

// Bytes the heap grows by per new series of three attributes (one counter,
// 10,000 series), measured once; then the time of collecting all of them.
void BM_Ours_Collect10000Series(benchmark::State &state)
{
  Ours ours;
  auto counter             = ours.meter->CreateUInt64Counter("many");
  const auto &routes       = Routes();
  const std::size_t before = HeapInUse();
  for (int i = 0; i < kManySeries; ++i)
  {
    counter->Add(1, {{"method", "GET"}, {"route", routes[i]}, {"status", "200"}});
  }
  const std::size_t grown = HeapInUse() - before;
  std::size_t points      = 0;
  for (auto _ : state)
  {
    ours.reader->Collect(
        [&points](sdk::ResourceMetrics &metrics)
        {
          for (const auto &scope : metrics.scope_metrics)
            for (const auto &metric : scope.metric_data)
              points = metric.point_data_attributes.size();
          return true;
        });
    counter->Add(1, {{"method", "GET"}, {"route", routes[0]}, {"status", "200"}});
  }
  state.counters["bytes_per_series"] = static_cast<double>(grown) / kManySeries;
  state.counters["points"]           = static_cast<double>(points);
}
BENCHMARK(BM_Ours_Collect10000Series)->Unit(benchmark::kMillisecond);

void BM_Prometheus_Collect10000Series(benchmark::State &state)
{
  Prometheus prometheus;
  auto &family =
      prometheus::BuildCounter().Name("many").Help("many").Register(*prometheus.registry);
  std::vector<prometheus::Labels> labels;
  for (int i = 0; i < kManySeries; ++i)
  {
    labels.push_back(LabelsFor(Routes()[i]));
  }
  const std::size_t before = HeapInUse();
  for (int i = 0; i < kManySeries; ++i)
  {
    family.Add(labels[i]).Increment();
  }
  const std::size_t grown = HeapInUse() - before;
  std::size_t points      = 0;
  for (auto _ : state)
  {
    const auto collected = prometheus.registry->Collect();
    points               = collected.empty() ? 0 : collected[0].metric.size();
    benchmark::DoNotOptimize(collected.data());
    family.Add(labels[0]).Increment();
  }
  // The label maps the caller keeps are not counted: both libraries are
  // charged only for what they allocate themselves.
  state.counters["bytes_per_series"] = static_cast<double>(grown) / kManySeries;
  state.counters["points"]           = static_cast<double>(points);
}
BENCHMARK(BM_Prometheus_Collect10000Series)->Unit(benchmark::kMillisecond);

// --- one scrape of 10,000 series ---------------------------------------------

// The body a Prometheus scrape receives, without the HTTP around it: our
// exporter collects from its provider and writes the text format;
// prometheus-cpp collects its registry and runs its text serializer. Same
// counter, same 10,000 label sets of three labels.
void BM_Ours_Scrape10000Series(benchmark::State &state)
{
  nerivant::exporter::prometheus::PrometheusExporterOptions options;
  options.target_info_enabled = false;  // prometheus-cpp has no resource
  options.scope_info_enabled  = false;  // nor scopes
  auto exporter = std::make_shared<nerivant::exporter::prometheus::PrometheusExporter>(options);
  sdk::CardinalityLimits limits;
  limits.counter = 2 * kManySeries;
  exporter->SetCardinalityLimits(limits);
  auto context = sdk::MeterContextFactory::Create();
  context->AddMetricReader(exporter);
  auto provider      = sdk::MeterProviderFactory::Create(std::move(context));
  auto counter       = provider->GetMeter("bench", "1.0")->CreateUInt64Counter("many", "many");
  const auto &routes = Routes();
  for (int i = 0; i < kManySeries; ++i)
  {
    counter->Add(1, {{"method", "GET"}, {"route", routes[i]}, {"status", "200"}});
  }
  std::size_t bytes = 0;
  for (auto _ : state)
  {
    const auto body = exporter->Scrape();
    bytes           = body ? body->size() : 0;
    benchmark::DoNotOptimize(body);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Ours_Scrape10000Series)->Unit(benchmark::kMillisecond);

void BM_Prometheus_Scrape10000Series(benchmark::State &state)
{
  Prometheus prometheus;
  auto &family =
      prometheus::BuildCounter().Name("many_total").Help("many").Register(*prometheus.registry);
  for (int i = 0; i < kManySeries; ++i)
  {
    family.Add(LabelsFor(Routes()[i])).Increment();
  }
  const prometheus::TextSerializer serializer;
  std::size_t bytes = 0;
  for (auto _ : state)
  {
    const std::string body = serializer.Serialize(prometheus.registry->Collect());
    bytes                  = body.size();
    benchmark::DoNotOptimize(body);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Prometheus_Scrape10000Series)->Unit(benchmark::kMillisecond);
}  // namespace
