#pragma once

// Builders that let any configuration be built in a test, a benchmark or a
// fuzzer: in-memory exporters in every exporter slot of the three signals,
// each with a store of its own, and stand-ins for what a test should not
// run for real or what no shipped builder makes (resource detectors with
// fixed answers, the jaeger remote sampler, Prometheus without a port,
// extension components). Header-only, so that targets built without the
// tests can use it too.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "nerivant/exporters/memory/in_memory_log_record_exporter.h"
#include "nerivant/exporters/memory/in_memory_metric_exporter.h"
#include "nerivant/exporters/memory/in_memory_span_exporter.h"
#include "nerivant/sdk/configuration/composable_always_samplers.h"
#include "nerivant/sdk/configuration/container_resource_detector_builder.h"
#include "nerivant/sdk/configuration/extension_composable_sampler_builder.h"
#include "nerivant/sdk/configuration/extension_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/extension_pull_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_resource_detector_builder.h"
#include "nerivant/sdk/configuration/extension_sampler_builder.h"
#include "nerivant/sdk/configuration/extension_span_processor_builder.h"
#include "nerivant/sdk/configuration/host_resource_detector_builder.h"
#include "nerivant/sdk/configuration/jaeger_remote_sampler_builder.h"
#include "nerivant/sdk/configuration/process_resource_detector_builder.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/configuration/service_resource_detector_builder.h"
#include "nerivant/sdk/logs/simple_log_record_processor.h"
#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/trace/samplers.h"
#include "nerivant/sdk/trace/simple_span_processor.h"

namespace nerivant::sdk::configuration::testing
{
namespace memory = nerivant::exporter::memory;

// Where the exporters of a registry filled here send their records: a store
// per exporter slot ("nwp_http", "nwp_grpc", "nwp_file", "console",
// "prometheus") and per extension name. A store is made at first use.
struct Destinations
{
  memory::InMemorySpanData &Spans(const std::string &name) { return *SpanStore(name); }
  memory::InMemoryMetricData &Metrics(const std::string &name) { return *MetricStore(name); }
  memory::InMemoryLogRecordData &Logs(const std::string &name) { return *LogStore(name); }

  std::shared_ptr<memory::InMemorySpanData> SpanStore(const std::string &name)
  {
    return Store(spans, name);
  }
  std::shared_ptr<memory::InMemoryMetricData> MetricStore(const std::string &name)
  {
    return Store(metrics, name);
  }
  std::shared_ptr<memory::InMemoryLogRecordData> LogStore(const std::string &name)
  {
    return Store(logs, name);
  }

  std::map<std::string, std::shared_ptr<memory::InMemorySpanData>> spans;
  std::map<std::string, std::shared_ptr<memory::InMemoryMetricData>> metrics;
  std::map<std::string, std::shared_ptr<memory::InMemoryLogRecordData>> logs;

private:
  template <class Data>
  static std::shared_ptr<Data> Store(std::map<std::string, std::shared_ptr<Data>> &stores,
                                     const std::string &name)
  {
    auto &store = stores[name];
    if (!store)
    {
      store = std::make_shared<Data>();
    }
    return store;
  }
};

// In-memory exporters in the exporter slots of the three signals named in
// `slots` ("nwp_http", "nwp_grpc", "nwp_file", "console"), each exporting
// into the store of its slot name.
inline void CollectExporters(Registry *registry,
                             Destinations *destinations,
                             const std::vector<std::string> &slots)
{
  const std::map<std::string, std::tuple<memory::SpanExporterSlot, memory::PushMetricExporterSlot,
                                         memory::LogRecordExporterSlot>>
      all = {{"nwp_http",
              {memory::SpanExporterSlot::kNwpHttp, memory::PushMetricExporterSlot::kNwpHttp,
               memory::LogRecordExporterSlot::kNwpHttp}},
             {"nwp_grpc",
              {memory::SpanExporterSlot::kNwpGrpc, memory::PushMetricExporterSlot::kNwpGrpc,
               memory::LogRecordExporterSlot::kNwpGrpc}},
             {"nwp_file",
              {memory::SpanExporterSlot::kNwpFile, memory::PushMetricExporterSlot::kNwpFile,
               memory::LogRecordExporterSlot::kNwpFile}},
             {"console",
              {memory::SpanExporterSlot::kConsole, memory::PushMetricExporterSlot::kConsole,
               memory::LogRecordExporterSlot::kConsole}}};
  for (const std::string &name : slots)
  {
    const auto &[span, metric, log] = all.at(name);
    memory::SetInMemorySpanExporterBuilder(registry, span, destinations->SpanStore(name));
    memory::SetInMemoryPushMetricExporterBuilder(registry, metric, destinations->MetricStore(name));
    memory::SetInMemoryLogRecordExporterBuilder(registry, log, destinations->LogStore(name));
  }
}

// The same in every exporter slot.
inline void CollectEveryExporter(Registry *registry, Destinations *destinations)
{
  CollectExporters(registry, destinations, {"nwp_http", "nwp_grpc", "nwp_file", "console"});
}

namespace stand_in
{
// A detector finding one attribute, "stand_in.detector", naming itself.
class Detector final : public sdk::resource::ResourceDetector
{
public:
  explicit Detector(std::string name) : name_(std::move(name)) {}
  sdk::resource::Resource Detect() override
  {
    return sdk::resource::Resource({{"stand_in.detector", name_}});
  }

private:
  std::string name_;
};

template <class Interface, class Model>
class DetectorBuilder final : public Interface
{
public:
  explicit DetectorBuilder(std::string name) : name_(std::move(name)) {}
  std::unique_ptr<sdk::resource::ResourceDetector> Build(const Model *) const override
  {
    return std::make_unique<Detector>(name_);
  }

private:
  std::string name_;
};

// The jaeger remote sampler as it starts: its initial sampler.
class JaegerRemoteSampler final : public JaegerRemoteSamplerBuilder
{
public:
  std::unique_ptr<sdk::trace::Sampler> Build(
      const JaegerRemoteSamplerConfiguration *,
      std::unique_ptr<sdk::trace::Sampler> &&initial_sampler) const override
  {
    return std::move(initial_sampler);
  }
};

// A pull exporter scraped when the provider is flushed: what it would serve
// goes to its store.
class ScrapedReader final : public sdk::metrics::MetricReader
{
public:
  explicit ScrapedReader(std::shared_ptr<memory::InMemoryMetricData> data) : data_(std::move(data))
  {
  }
  sdk::metrics::AggregationTemporality GetAggregationTemporality(
      sdk::metrics::InstrumentType) const noexcept override
  {
    return sdk::metrics::AggregationTemporality::kCumulative;
  }

private:
  bool OnForceFlush(Timeout) noexcept override
  {
    return Collect(
        [this](sdk::metrics::ResourceMetrics &metrics)
        {
          data_->Add(metrics);
          return true;
        });
  }
  bool OnShutdown(Timeout) noexcept override { return true; }

  std::shared_ptr<memory::InMemoryMetricData> data_;
};

template <class Interface, class Model>
class PullExporterBuilder final : public Interface
{
public:
  explicit PullExporterBuilder(std::shared_ptr<memory::InMemoryMetricData> data)
      : data_(std::move(data))
  {
  }
  std::unique_ptr<sdk::metrics::MetricReader> Build(const Model *) const override
  {
    return std::make_unique<ScrapedReader>(data_);
  }

private:
  std::shared_ptr<memory::InMemoryMetricData> data_;
};

class Sampler final : public ExtensionSamplerBuilder
{
public:
  std::unique_ptr<sdk::trace::Sampler> Build(const ExtensionSamplerConfiguration *) const override
  {
    return sdk::trace::AlwaysOnSamplerFactory::Create();
  }
};

class ComposableSampler final : public ExtensionComposableSamplerBuilder
{
public:
  std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ExtensionComposableSamplerConfiguration *) const override
  {
    return std::make_unique<sdk::trace::ComposableAlwaysOnSampler>();
  }
};

class SpanProcessor final : public ExtensionSpanProcessorBuilder
{
public:
  explicit SpanProcessor(std::shared_ptr<memory::InMemorySpanData> data) : data_(std::move(data)) {}
  std::unique_ptr<sdk::trace::SpanProcessor> Build(
      const ExtensionSpanProcessorConfiguration *) const override
  {
    return sdk::trace::SimpleSpanProcessorFactory::Create(
        memory::InMemorySpanExporterFactory::Create(data_));
  }

private:
  std::shared_ptr<memory::InMemorySpanData> data_;
};

class LogRecordProcessor final : public ExtensionLogRecordProcessorBuilder
{
public:
  explicit LogRecordProcessor(std::shared_ptr<memory::InMemoryLogRecordData> data)
      : data_(std::move(data))
  {
  }
  std::unique_ptr<sdk::logs::LogRecordProcessor> Build(
      const ExtensionLogRecordProcessorConfiguration *) const override
  {
    return sdk::logs::SimpleLogRecordProcessorFactory::Create(
        memory::InMemoryLogRecordExporterFactory::Create(data_));
  }

private:
  std::shared_ptr<memory::InMemoryLogRecordData> data_;
};
}  // namespace stand_in

// Stand-ins for what a test should not run for real, so that a file naming
// it builds with fixed results:
// the four resource detectors (each finding "stand_in.detector" = its
// name), the jaeger remote sampler (its initial sampler), the Prometheus
// exporter (scraped into the "prometheus" store at every flush), and each
// name of `extensions` as every kind of extension component (samplers
// sampling everything; processors and exporters, push or pull, into the
// store of that name; detectors like the standard ones).
inline void RegisterStandIns(Registry *registry,
                             Destinations *destinations,
                             const std::vector<std::string> &extensions = {})
{
  registry->SetContainerResourceDetectorBuilder(
      std::make_unique<stand_in::DetectorBuilder<ContainerResourceDetectorBuilder,
                                                 ContainerResourceDetectorConfiguration>>(
          "container"));
  registry->SetHostResourceDetectorBuilder(
      std::make_unique<stand_in::DetectorBuilder<HostResourceDetectorBuilder,
                                                 HostResourceDetectorConfiguration>>("host"));
  registry->SetProcessResourceDetectorBuilder(
      std::make_unique<stand_in::DetectorBuilder<ProcessResourceDetectorBuilder,
                                                 ProcessResourceDetectorConfiguration>>("process"));
  registry->SetServiceResourceDetectorBuilder(
      std::make_unique<stand_in::DetectorBuilder<ServiceResourceDetectorBuilder,
                                                 ServiceResourceDetectorConfiguration>>("service"));
  registry->SetJaegerRemoteSamplerBuilder(std::make_unique<stand_in::JaegerRemoteSampler>());
  registry->SetPrometheusPullMetricExporterBuilder(
      std::make_unique<stand_in::PullExporterBuilder<PrometheusPullMetricExporterBuilder,
                                                     PrometheusPullMetricExporterConfiguration>>(
          destinations->MetricStore("prometheus")));
  for (const std::string &name : extensions)
  {
    registry->SetExtensionResourceDetectorBuilder(
        name,
        std::make_unique<stand_in::DetectorBuilder<ExtensionResourceDetectorBuilder,
                                                   ExtensionResourceDetectorConfiguration>>(name));
    registry->SetExtensionSamplerBuilder(name, std::make_unique<stand_in::Sampler>());
    registry->SetExtensionComposableSamplerBuilder(name,
                                                   std::make_unique<stand_in::ComposableSampler>());
    registry->SetExtensionSpanProcessorBuilder(
        name, std::make_unique<stand_in::SpanProcessor>(destinations->SpanStore(name)));
    memory::SetInMemoryExtensionSpanExporterBuilder(registry, name, destinations->SpanStore(name));
    memory::SetInMemoryExtensionPushMetricExporterBuilder(registry, name,
                                                          destinations->MetricStore(name));
    registry->SetExtensionPullMetricExporterBuilder(
        name,
        std::make_unique<stand_in::PullExporterBuilder<ExtensionPullMetricExporterBuilder,
                                                       ExtensionPullMetricExporterConfiguration>>(
            destinations->MetricStore(name)));
    registry->SetExtensionLogRecordProcessorBuilder(
        name, std::make_unique<stand_in::LogRecordProcessor>(destinations->LogStore(name)));
    memory::SetInMemoryExtensionLogRecordExporterBuilder(registry, name,
                                                         destinations->LogStore(name));
  }
}
}  // namespace nerivant::sdk::configuration::testing
