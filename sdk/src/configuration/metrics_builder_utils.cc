/*
 * Turns the metrics parts of a configuration model into SDK objects: readers with their push or
 * pull exporters, meter configurators, views with aggregations and attribute filters, cardinality
 * limits and exporter preferences. Visitor classes route readers and exporters to the matching
 * Create method and keep its product in a result field. Create methods fetch a Registry builder
 * and run it through BuildWith, which refuses a missing builder or a null product with
 * UnsupportedException. A periodic reader's exporter is built first and moved into it, while a
 * pull exporter is itself the reader. AddView registers one SDK view per selected instrument type.
 */
#include "nerivant/sdk/configuration/metrics_builder_utils.h"

#include <string>
#include <utility>
#include <vector>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/aggregation_configuration_visitor.h"
#include "nerivant/sdk/configuration/base2_exponential_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/console_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/explicit_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/extension_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/metric_reader_configuration_visitor.h"
#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/pull_metric_exporter_configuration_visitor.h"
#include "nerivant/sdk/configuration/pull_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/push_metric_exporter_configuration_visitor.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/configuration/view_selector_configuration.h"
#include "nerivant/sdk/configuration/view_stream_configuration.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/view.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using sdk::metrics::AggregationType;

// The messages for missing builders never change: built once and kept.
const std::string kNoPeriodicReader    = "No builder for PeriodicMetricReader";
const std::string kNoHttpExporter      = "No http builder for NwpPushMetricExporter";
const std::string kNoGrpcExporter      = "No grpc builder for NwpPushMetricExporter";
const std::string kNoFileExporter      = "No file builder for NwpPushMetricExporter";
const std::string kNoConsoleExporter   = "No builder for ConsolePushMetricExporter";
const std::string kNoPrometheus        = "No builder for PrometheusMetricExporter";
const std::string kNoMeterConfigurator = "No builder for MeterConfigurator";
// Used by AddView, which refuses any view whose selector names gauge.
const std::string kGaugeView = "Runtime does not support instrument_type: gauge with ABI version 1";

// Calls the builder a lookup found: `missing` when there is none, `broken`
// when it returns nothing (a builder broke its contract; naming it beats
// dereferencing null later).
template <class Builder, class Model>
auto BuildWith(const Builder *builder,
               const Model *model,
               const std::string &missing,
               const std::string &debug,
               const std::string &broken)
{
  // The order is absence first, then a debug line, then the build; the debug line appears only
  // when a builder exists.
  if (builder == nullptr)
  {
    throw UnsupportedException(missing);
  }
  NRVT_LOG_DEBUG(debug);
  // The return type is whatever Build returns, so one helper serves push exporters, readers and
  // configurators.
  auto built = builder->Build(model);
  if (!built)
  {
    // A null product is refused here instead of being passed on to a reader or provider.
    throw UnsupportedException(broken);
  }
  return built;
}

void WarnOfProducers(bool has_producers)
{
  // Producers listed in the file are never built; this warning, once per reader, is the only sign
  // they were dropped.
  if (has_producers)
  {
    NRVT_LOG_WARN("metric producer not supported, ignoring");
  }
}

// The SDK instrument type a selector's type names; none for `none` and
// `gauge`, which the caller handles.
sdk::metrics::InstrumentType ToSdkInstrumentType(InstrumentType type)
{
  // counter, none and gauge all leave the switch and end at kCounter. AddView expands none and
  // refuses gauge before calling, so from there only counter reaches that return.
  switch (type)
  {
    case InstrumentType::histogram:
      return sdk::metrics::InstrumentType::kHistogram;
    case InstrumentType::observable_counter:
      return sdk::metrics::InstrumentType::kObservableCounter;
    case InstrumentType::observable_gauge:
      return sdk::metrics::InstrumentType::kObservableGauge;
    case InstrumentType::observable_up_down_counter:
      return sdk::metrics::InstrumentType::kObservableUpDownCounter;
    case InstrumentType::up_down_counter:
      return sdk::metrics::InstrumentType::kUpDownCounter;
    case InstrumentType::counter:
    case InstrumentType::none:
    case InstrumentType::gauge:
      break;
  }
  return sdk::metrics::InstrumentType::kCounter;
}
}  // namespace

// Routes a reader record to the periodic or pull creator; result holds the reader after Accept.
class MetricsBuilderUtils::MetricReaderDispatcher final : public MetricReaderConfigurationVisitor
{
public:
  explicit MetricReaderDispatcher(const Registry *r) : registry(r) {}
  void VisitPeriodic(const PeriodicMetricReaderConfiguration *model) override
  {
    result = CreatePeriodicMetricReader(registry, model);
  }
  void VisitPull(const PullMetricReaderConfiguration *model) override
  {
    result = CreatePullMetricReader(registry, model);
  }

  std::unique_ptr<sdk::metrics::MetricReader> result;
  const Registry *registry;
};

// Routes a push exporter record to the creator for its kind; the product waits in result for the
// periodic reader to take it.
class MetricsBuilderUtils::PushMetricExporterDispatcher final
    : public PushMetricExporterConfigurationVisitor
{
public:
  explicit PushMetricExporterDispatcher(const Registry *r) : registry(r) {}
  void VisitNwpHttp(const NwpHttpPushMetricExporterConfiguration *model) override
  {
    result = CreateNwpHttpPushMetricExporter(registry, model);
  }
  void VisitNwpGrpc(const NwpGrpcPushMetricExporterConfiguration *model) override
  {
    result = CreateNwpGrpcPushMetricExporter(registry, model);
  }
  void VisitNwpFile(const NwpFilePushMetricExporterConfiguration *model) override
  {
    result = CreateNwpFilePushMetricExporter(registry, model);
  }
  void VisitConsole(const ConsolePushMetricExporterConfiguration *model) override
  {
    result = CreateConsolePushMetricExporter(registry, model);
  }
  void VisitExtension(const ExtensionPushMetricExporterConfiguration *model) override
  {
    result = CreateExtensionPushMetricExporter(registry, model);
  }

  std::unique_ptr<sdk::metrics::PushMetricExporter> result;
  const Registry *registry;
};

// Pull exporters are stored as MetricReader, because the exporter is the reader the caller
// returns.
class MetricsBuilderUtils::PullMetricExporterDispatcher final
    : public PullMetricExporterConfigurationVisitor
{
public:
  explicit PullMetricExporterDispatcher(const Registry *r) : registry(r) {}
  void VisitPrometheus(const PrometheusPullMetricExporterConfiguration *model) override
  {
    result = CreatePrometheusPullMetricExporter(registry, model);
  }
  void VisitExtension(const ExtensionPullMetricExporterConfiguration *model) override
  {
    result = CreateExtensionPullMetricExporter(registry, model);
  }

  std::unique_ptr<sdk::metrics::MetricReader> result;
  const Registry *registry;
};

// Records the aggregation kind and, only for the two histogram kinds, a config carrying their
// settings. Default, drop, last value and sum clear result, so for them only aggregation_type
// counts.
class MetricsBuilderUtils::AggregationConfigDispatcher final
    : public AggregationConfigurationVisitor
{
public:
  // A config made here leaves its cardinality limit unset (it reads back as
  // the SDK's 2000), so that a reader's own limits still apply to the stream
  // unless the view sets aggregation_cardinality_limit.
  void VisitBase2ExponentialBucketHistogram(
      const Base2ExponentialBucketHistogramAggregationConfiguration *model) override
  {
    aggregation_type = AggregationType::kBase2ExponentialHistogram;
    auto config      = std::make_unique<sdk::metrics::Base2ExponentialHistogramAggregationConfig>();
    // The file's max_size becomes the SDK's cap on the bucket count.
    config->max_buckets_    = model->max_size;
    config->max_scale_      = model->max_scale;
    config->record_min_max_ = model->record_min_max;
    result                  = std::move(config);
  }
  void VisitDefault(const DefaultAggregationConfiguration *) override
  {
    aggregation_type = AggregationType::kDefault;
    result.reset();
  }
  void VisitDrop(const DropAggregationConfiguration *) override
  {
    aggregation_type = AggregationType::kDrop;
    result.reset();
  }
  void VisitExplicitBucketHistogram(
      const ExplicitBucketHistogramAggregationConfiguration *model) override
  {
    aggregation_type = AggregationType::kHistogram;
    // Boundaries as configured, even empty: the defaults are not substituted.
    result = std::make_unique<sdk::metrics::HistogramAggregationConfig>(model->boundaries,
                                                                        model->record_min_max);
  }
  void VisitLastValue(const LastValueAggregationConfiguration *) override
  {
    aggregation_type = AggregationType::kLastValue;
    result.reset();
  }
  void VisitSum(const SumAggregationConfiguration *) override
  {
    aggregation_type = AggregationType::kSum;
    result.reset();
  }

  // Stays kDefault when the stream names no aggregation and Accept is never called.
  AggregationType aggregation_type{AggregationType::kDefault};
  std::unique_ptr<sdk::metrics::AggregationConfig> result;
};

std::unique_ptr<sdk::metrics::MetricReader> MetricsBuilderUtils::CreateMetricReader(
    const Registry *registry,
    const std::unique_ptr<MetricReaderConfiguration> &model)
{
  // A null record is refused here; the dispatcher then calls exactly one Create method, chosen by
  // the record's kind.
  if (!model)
  {
    throw UnsupportedException("CreateMetricReader() got a null model");
  }
  MetricReaderDispatcher dispatcher(registry);
  model->Accept(&dispatcher);
  // Moved out of the dispatcher, which is destroyed on return.
  return std::move(dispatcher.result);
}

std::unique_ptr<sdk::metrics::MetricReader> MetricsBuilderUtils::CreatePeriodicMetricReader(
    const Registry *registry,
    const PeriodicMetricReaderConfiguration *model)
{
  if (!model->exporter)
  {
    throw UnsupportedException("PeriodicMetricReader has no exporter");
  }
  // The exporter is built before the reader builder is looked up, so an exporter failure is
  // reported first.
  PushMetricExporterDispatcher exporter(registry);
  model->exporter->Accept(&exporter);
  WarnOfProducers(!model->producers.empty());

  // If no reader builder exists, the exporter already built is destroyed with the dispatcher when
  // the exception leaves.
  const PeriodicMetricReaderBuilder *builder = registry->GetPeriodicMetricReaderBuilder();
  if (builder == nullptr)
  {
    throw UnsupportedException(kNoPeriodicReader);
  }
  NRVT_LOG_DEBUG("CreatePeriodicMetricReader() using registered builder");
  // The exporter is moved into the reader builder, which takes ownership of it.
  auto reader = builder->Build(model, std::move(exporter.result));
  if (!reader)
  {
    throw UnsupportedException("PeriodicMetricReaderBuilder returned a null reader");
  }
  // The limits are set after Build, on top of whatever the reader builder chose.
  if (model->cardinality_limits)
  {
    reader->SetCardinalityLimits(CreateCardinalityLimits(*model->cardinality_limits));
  }
  return reader;
}

std::unique_ptr<sdk::metrics::MetricReader> MetricsBuilderUtils::CreatePullMetricReader(
    const Registry *registry,
    const PullMetricReaderConfiguration *model)
{
  if (!model->exporter)
  {
    throw UnsupportedException("PullMetricReader has no exporter");
  }
  // No reader builder is involved: the pull exporter's product is returned as the reader.
  PullMetricExporterDispatcher exporter(registry);
  model->exporter->Accept(&exporter);
  WarnOfProducers(!model->producers.empty());
  if (model->cardinality_limits)
  {
    // Example: cardinality_limits with default_limit 100 and nothing else gives every instrument
    // type the limit 100.
    exporter.result->SetCardinalityLimits(CreateCardinalityLimits(*model->cardinality_limits));
  }
  return std::move(exporter.result);
}

std::unique_ptr<sdk::metrics::PushMetricExporter>
MetricsBuilderUtils::CreateNwpHttpPushMetricExporter(
    const Registry *registry,
    const NwpHttpPushMetricExporterConfiguration *model)
{
  // The fixed texts come from the constants above, and the text for a null product names the
  // builder interface.
  return BuildWith(registry->GetNwpHttpPushMetricExporterBuilder(), model, kNoHttpExporter,
                   "CreateNwpHttpPushMetricExporter() using registered http builder",
                   "NwpHttpPushMetricExporterBuilder returned a null exporter");
}

std::unique_ptr<sdk::metrics::PushMetricExporter>
MetricsBuilderUtils::CreateNwpGrpcPushMetricExporter(
    const Registry *registry,
    const NwpGrpcPushMetricExporterConfiguration *model)
{
  return BuildWith(registry->GetNwpGrpcPushMetricExporterBuilder(), model, kNoGrpcExporter,
                   "CreateNwpGrpcPushMetricExporter() using registered grpc builder",
                   "NwpGrpcPushMetricExporterBuilder returned a null exporter");
}

std::unique_ptr<sdk::metrics::PushMetricExporter>
MetricsBuilderUtils::CreateNwpFilePushMetricExporter(
    const Registry *registry,
    const NwpFilePushMetricExporterConfiguration *model)
{
  return BuildWith(registry->GetNwpFilePushMetricExporterBuilder(), model, kNoFileExporter,
                   "CreateNwpFilePushMetricExporter() using registered file builder",
                   "NwpFilePushMetricExporterBuilder returned a null exporter");
}

std::unique_ptr<sdk::metrics::PushMetricExporter>
MetricsBuilderUtils::CreateConsolePushMetricExporter(
    const Registry *registry,
    const ConsolePushMetricExporterConfiguration *model)
{
  return BuildWith(registry->GetConsolePushMetricExporterBuilder(), model, kNoConsoleExporter,
                   "CreateConsolePushMetricExporter() using registered builder",
                   "ConsolePushMetricExporterBuilder returned a null exporter");
}

std::unique_ptr<sdk::metrics::PushMetricExporter>
MetricsBuilderUtils::CreateExtensionPushMetricExporter(
    const Registry *registry,
    const ExtensionPushMetricExporterConfiguration *model)
{
  // Extension exporters are found by name, and every text carries that name, for example "No
  // builder for ExtensionPushMetricExporter foo".
  return BuildWith(
      registry->GetExtensionPushMetricExporterBuilder(model->name), model,
      "No builder for ExtensionPushMetricExporter " + model->name,
      "CreateExtensionPushMetricExporter() using registered builder " + model->name,
      "ExtensionPushMetricExporterBuilder returned a null exporter for " + model->name);
}

std::unique_ptr<sdk::metrics::MetricReader> MetricsBuilderUtils::CreatePrometheusPullMetricExporter(
    const Registry *registry,
    const PrometheusPullMetricExporterConfiguration *model)
{
  // The Prometheus builder returns a reader, as all pull exporters here do.
  return BuildWith(registry->GetPrometheusPullMetricExporterBuilder(), model, kNoPrometheus,
                   "CreatePrometheusPullMetricExporter() using registered builder",
                   "PrometheusPullMetricExporterBuilder returned a null reader");
}

std::unique_ptr<sdk::metrics::MetricReader> MetricsBuilderUtils::CreateExtensionPullMetricExporter(
    const Registry *registry,
    const ExtensionPullMetricExporterConfiguration *model)
{
  // Pull extensions also return a reader, named in each message like push extensions.
  return BuildWith(registry->GetExtensionPullMetricExporterBuilder(model->name), model,
                   "No builder for ExtensionPullMetricExporter " + model->name,
                   "CreateExtensionPullMetricExporter() using registered builder " + model->name,
                   "ExtensionPullMetricExporterBuilder returned a null reader for " + model->name);
}

std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::metrics::MeterConfig>>
MetricsBuilderUtils::CreateMeterConfigurator(
    const Registry *registry,
    const std::unique_ptr<MeterConfiguratorConfiguration> &model)
{
  if (!model)
  {
    throw UnsupportedException("CreateMeterConfigurator() got a null model");
  }
  // model.get() lends the record to the builder without passing ownership.
  return BuildWith(registry->GetMeterConfiguratorBuilder(), model.get(), kNoMeterConfigurator,
                   "CreateMeterConfigurator() using registered builder",
                   "MeterConfiguratorBuilder returned a null configurator");
}

std::unique_ptr<sdk::metrics::AttributesProcessor> MetricsBuilderUtils::CreateAttributesProcessor(
    const std::unique_ptr<IncludeExcludeConfiguration> &model)
{
  // The caller must pass a non-null model; AddView checks attribute_keys before calling. When
  // neither list is given, attributes go through the SDK's default processor.
  if (!model->included && !model->excluded)
  {
    return std::make_unique<sdk::metrics::DefaultAttributesProcessor>();
  }
  std::vector<std::string> included;
  std::vector<std::string> excluded;
  if (model->included)
  {
    included = model->included->string_array;
  }
  if (model->excluded)
  {
    excluded = model->excluded->string_array;
  }
  // An absent or empty included list means everything not excluded is kept; for example, excluded
  // [a] alone keeps every key but a. An included list that is given but empty also counts as
  // include-all.
  const bool include_all = included.empty();
  return std::make_unique<sdk::metrics::IncludeExcludeAttributesProcessor>(
      include_all, std::move(included), std::move(excluded));
}

void MetricsBuilderUtils::AddView(sdk::metrics::ViewRegistry *view_registry,
                                  const std::unique_ptr<ViewConfiguration> &model)
{
  if (!model)
  {
    throw UnsupportedException("AddView() got a null model");
  }
  if (!model->selector)
  {
    throw UnsupportedException("View has no selector");
  }
  if (!model->stream)
  {
    throw UnsupportedException("View has no stream");
  }
  const ViewSelectorConfiguration &selector = *model->selector;
  const ViewStreamConfiguration &stream     = *model->stream;
  // Checked before any view is added, so a refused gauge view leaves the view registry unchanged.
  if (selector.instrument_type == InstrumentType::gauge)
  {
    throw UnsupportedException(kGaugeView);
  }

  std::vector<sdk::metrics::InstrumentType> types;
  // none expands to six SDK types, and one view is registered for each of them.
  if (selector.instrument_type == InstrumentType::none)
  {
    // Every type but gauge, in the SDK's order.
    types = {sdk::metrics::InstrumentType::kCounter,
             sdk::metrics::InstrumentType::kHistogram,
             sdk::metrics::InstrumentType::kUpDownCounter,
             sdk::metrics::InstrumentType::kObservableCounter,
             sdk::metrics::InstrumentType::kObservableGauge,
             sdk::metrics::InstrumentType::kObservableUpDownCounter};
  }
  else
  {
    types = {ToSdkInstrumentType(selector.instrument_type)};
  }

  // An empty instrument name matches every name through the wildcard.
  const std::string name_pattern =
      selector.instrument_name.empty() ? std::string("*") : selector.instrument_name;
  for (sdk::metrics::InstrumentType type : types)
  {
    // Selectors, aggregation config and processor are made anew for each type, because each view
    // takes ownership of its own.
    auto instrument_selector =
        std::make_unique<sdk::metrics::InstrumentSelector>(type, name_pattern, selector.unit);
    auto meter_selector = std::make_unique<sdk::metrics::MeterSelector>(
        selector.meter_name, selector.meter_version, selector.meter_schema_url);

    AggregationConfigDispatcher aggregation;
    if (stream.aggregation)
    {
      stream.aggregation->Accept(&aggregation);
    }
    std::unique_ptr<sdk::metrics::AggregationConfig> config = std::move(aggregation.result);
    // 0 means the view sets no limit, and any config made by the dispatcher keeps the SDK default.
    if (const std::size_t limit = stream.aggregation_cardinality_limit; limit != 0)
    {
      if (config)
      {
        config->SetCardinalityLimit(limit);
      }
      else if (aggregation.aggregation_type == AggregationType::kDefault &&
               type == sdk::metrics::InstrumentType::kHistogram)
      {
        // Default aggregation on a histogram type needs a histogram config to carry the limit, so
        // it gets default boundaries with min and max recording. Example: instrument_type none, no
        // aggregation and limit 100 give a HistogramAggregationConfig for kHistogram and a plain
        // AggregationConfig(100) for each of the five other types.
        config = std::make_unique<sdk::metrics::HistogramAggregationConfig>(
            sdk::metrics::HistogramAggregationConfig::DefaultBoundaries(), true, limit);
      }
      else
      {
        // Every other case without a config carries only the limit: sum, last value, drop, or
        // default on a non-histogram type.
        config = std::make_unique<sdk::metrics::AggregationConfig>(limit);
      }
    }

    // Left null when the stream has no attribute_keys, and the View then receives null.
    std::unique_ptr<sdk::metrics::AttributesProcessor> processor;
    if (stream.attribute_keys)
    {
      processor = CreateAttributesProcessor(stream.attribute_keys);
    }
    // Name and description come from the stream and apply alike to every type the selector expands
    // to.
    auto view = std::make_unique<sdk::metrics::View>(stream.name, stream.description,
                                                     aggregation.aggregation_type,
                                                     std::move(config), std::move(processor));
    // Selectors and view are moved into the registry, so nothing made in this pass of the loop is
    // reused.
    view_registry->AddView(std::move(instrument_selector), std::move(meter_selector),
                           std::move(view));
  }
}

sdk::metrics::CardinalityLimits MetricsBuilderUtils::CreateCardinalityLimits(
    const CardinalityLimitsConfiguration &model)
{
  // 0 in any field means unset. Example: default_limit 0 and histogram 500 give the SDK default to
  // the fallback and to every type but histogram, which gets 500.
  const std::size_t fallback =
      model.default_limit != 0 ? model.default_limit : sdk::metrics::kDefaultCardinalityLimit;
  const auto limit = [fallback](std::size_t configured)
  { return configured != 0 ? configured : fallback; };
  // Brace initialization is positional, so this order must match the member order of
  // CardinalityLimits.
  return sdk::metrics::CardinalityLimits{fallback,
                                         limit(model.counter),
                                         limit(model.gauge),
                                         limit(model.histogram),
                                         limit(model.observable_counter),
                                         limit(model.observable_gauge),
                                         limit(model.observable_up_down_counter),
                                         limit(model.up_down_counter)};
}

sdk::metrics::MetricExporterPreferences MetricsBuilderUtils::CreateExporterPreferences(
    TemporalityPreference temporality,
    DefaultHistogramAggregation histogram_aggregation)
{
  sdk::metrics::MetricExporterPreferences preferences;
  // The switch lists three values; any value outside them leaves the preferences' default
  // temporality.
  switch (temporality)
  {
    case TemporalityPreference::delta:
      preferences.temporality = sdk::metrics::TemporalityPreference::kDelta;
      break;
    case TemporalityPreference::low_memory:
      preferences.temporality = sdk::metrics::TemporalityPreference::kLowMemory;
      break;
    case TemporalityPreference::cumulative:
      preferences.temporality = sdk::metrics::TemporalityPreference::kCumulative;
      break;
  }
  // Any value other than base2_exponential_bucket_histogram maps to the explicit-bucket histogram.
  preferences.histogram_aggregation =
      histogram_aggregation == DefaultHistogramAggregation::base2_exponential_bucket_histogram
          ? AggregationType::kBase2ExponentialHistogram
          : AggregationType::kHistogram;
  return preferences;
}
}  // namespace nerivant::inline v1::sdk::configuration
