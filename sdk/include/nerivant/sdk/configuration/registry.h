/*
 * Collects the builders that turn configuration records into SDK objects: one unique_ptr slot per
 * component kind that has its own record class, one std::map per family of named components, and
 * the build mode. Each Set method moves the builder in and so takes it over. Each Get method hands
 * back a non-owning const pointer, which stays valid until that slot or name is set again or the
 * registry is destroyed. Building code only reads the registry, asking one getter per record, and
 * a null answer means there is no builder. All the named getters share the private Find.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/always_off_sampler_builder.h"
#include "nerivant/sdk/configuration/always_on_sampler_builder.h"
#include "nerivant/sdk/configuration/batch_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/batch_span_processor_builder.h"
#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/composable_always_off_sampler_builder.h"
#include "nerivant/sdk/configuration/composable_always_on_sampler_builder.h"
#include "nerivant/sdk/configuration/composable_parent_threshold_sampler_builder.h"
#include "nerivant/sdk/configuration/composable_probability_sampler_builder.h"
#include "nerivant/sdk/configuration/composable_rule_based_sampler_builder.h"
#include "nerivant/sdk/configuration/composite_sampler_builder.h"
#include "nerivant/sdk/configuration/console_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/console_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/console_span_exporter_builder.h"
#include "nerivant/sdk/configuration/container_resource_detector_builder.h"
#include "nerivant/sdk/configuration/extension_composable_sampler_builder.h"
#include "nerivant/sdk/configuration/extension_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/extension_metric_producer_builder.h"
#include "nerivant/sdk/configuration/extension_pull_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_resource_detector_builder.h"
#include "nerivant/sdk/configuration/extension_sampler_builder.h"
#include "nerivant/sdk/configuration/extension_span_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_span_processor_builder.h"
#include "nerivant/sdk/configuration/host_resource_detector_builder.h"
#include "nerivant/sdk/configuration/jaeger_remote_sampler_builder.h"
#include "nerivant/sdk/configuration/logger_configurator_builder.h"
#include "nerivant/sdk/configuration/logger_provider_builder.h"
#include "nerivant/sdk/configuration/meter_configurator_builder.h"
#include "nerivant/sdk/configuration/meter_provider_builder.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_builder.h"
#include "nerivant/sdk/configuration/open_census_metric_producer_builder.h"
#include "nerivant/sdk/configuration/parent_based_sampler_builder.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_builder.h"
#include "nerivant/sdk/configuration/probability_sampler_builder.h"
#include "nerivant/sdk/configuration/process_resource_detector_builder.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/pull_metric_reader_builder.h"
#include "nerivant/sdk/configuration/service_resource_detector_builder.h"
#include "nerivant/sdk/configuration/simple_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/simple_span_processor_builder.h"
#include "nerivant/sdk/configuration/text_map_propagator_builder.h"
#include "nerivant/sdk/configuration/trace_id_ratio_based_sampler_builder.h"
#include "nerivant/sdk/configuration/tracer_configurator_builder.h"
#include "nerivant/sdk/configuration/tracer_provider_builder.h"

namespace nerivant::inline v1::sdk::configuration
{
// Every builder the configuration can ask for: one slot per component kind
// the schema knows, and one map per family of components named by the user
// (and of propagators), keyed by the name written in the file.
//
// Fill it completely before a build and do not change it during one: it is
// read without a lock. Setting a slot or a name replaces (and destroys) the
// builder held before; a null builder empties a slot and reads back as null
// under a name. Lookups are exact and case-sensitive.
class Registry
{
public:
  // A registry holding only the standard propagators: "tracecontext",
  // "baggage", "b3", "b3multi" and "jaeger".
  Registry();
  // Destroys every builder held, in the slots and in the maps alike, so a pointer got from any Get
  // method dangles afterwards. Keep the registry alive until the last build through it has
  // returned.
  ~Registry();
  // Copying is refused because each builder has exactly one owner. The destructor and the copy
  // operations are user-declared, so no move operations are generated either. A Registry therefore
  // can be neither copied nor moved, and it is passed around by pointer, as MetricsBuilderUtils
  // and RegisterDefaultMetricsBuilders take it.
  Registry(const Registry &)            = delete;
  Registry &operator=(const Registry &) = delete;

  // Whether builds through this registry are live or dry (see
  // build_mode.h). Builders with outside effects read it when they build, so
  // it may be set before or after they are registered, but not during a
  // build. Default: BuildMode::kLive.
  void SetBuildMode(BuildMode mode) { build_mode_ = mode; }
  // Returns whatever SetBuildMode stored last, or BuildMode::kLive when SetBuildMode was never
  // called.
  BuildMode GetBuildMode() const { return build_mode_; }
  // True only for BuildMode::kDry; every other mode reads as not dry.
  bool IsDryRun() const { return build_mode_ == BuildMode::kDry; }

  // Every slot setter takes the unique_ptr by rvalue reference and move-assigns from it, so the
  // caller's own pointer is null when the call returns. Pass std::move(p) or a std::make_unique
  // result. Slots are independent: setting one never changes another.
  void SetNwpHttpSpanBuilder(std::unique_ptr<NwpHttpSpanExporterBuilder> &&builder)
  {
    // The old builder is deleted in this assignment, so a pointer returned by an earlier
    // GetNwpHttpSpanBuilder call must not be used after it.
    nwp_http_span_builder_ = std::move(builder);
  }
  // Returns the held builder without giving up ownership, or null when the slot is empty; the
  // caller must not delete it. The pointer is to const, but Build can still be called through it
  // because NwpHttpSpanExporterBuilder declares Build const.
  const NwpHttpSpanExporterBuilder *GetNwpHttpSpanBuilder() const
  {
    return nwp_http_span_builder_.get();
  }
  void SetNwpGrpcSpanBuilder(std::unique_ptr<NwpGrpcSpanExporterBuilder> &&builder)
  {
    nwp_grpc_span_builder_ = std::move(builder);
  }
  // Used for "nwp_grpc" span entries. The builder may use the entry's
  // NwpGrpcSpanExporterConfiguration only during Build, and that record's endpoint is never empty
  // once parsed.
  const NwpGrpcSpanExporterBuilder *GetNwpGrpcSpanBuilder() const
  {
    return nwp_grpc_span_builder_.get();
  }
  void SetNwpFileSpanBuilder(std::unique_ptr<NwpFileSpanExporterBuilder> &&builder)
  {
    nwp_file_span_builder_ = std::move(builder);
  }
  // Used for "nwp_file/development" span entries, whose record carries only output_stream.
  const NwpFileSpanExporterBuilder *GetNwpFileSpanBuilder() const
  {
    return nwp_file_span_builder_.get();
  }
  void SetConsoleSpanBuilder(std::unique_ptr<ConsoleSpanExporterBuilder> &&builder)
  {
    console_span_builder_ = std::move(builder);
  }
  const ConsoleSpanExporterBuilder *GetConsoleSpanBuilder() const
  {
    return console_span_builder_.get();
  }
  // This slot and the next three push metric exporter slots make the exporters that
  // PeriodicMetricReaderBuilder::Build takes over by rvalue reference, so each exporter ends up
  // owned by the reader it feeds.
  void SetNwpHttpPushMetricExporterBuilder(
      std::unique_ptr<NwpHttpPushMetricExporterBuilder> &&builder)
  {
    nwp_http_push_metric_exporter_builder_ = std::move(builder);
  }
  // MetricsBuilderUtils reports a null result here as an UnsupportedException naming the component
  // ("No builder for ...").
  const NwpHttpPushMetricExporterBuilder *GetNwpHttpPushMetricExporterBuilder() const
  {
    return nwp_http_push_metric_exporter_builder_.get();
  }
  void SetNwpGrpcPushMetricExporterBuilder(
      std::unique_ptr<NwpGrpcPushMetricExporterBuilder> &&builder)
  {
    nwp_grpc_push_metric_exporter_builder_ = std::move(builder);
  }
  const NwpGrpcPushMetricExporterBuilder *GetNwpGrpcPushMetricExporterBuilder() const
  {
    return nwp_grpc_push_metric_exporter_builder_.get();
  }
  void SetNwpFilePushMetricExporterBuilder(
      std::unique_ptr<NwpFilePushMetricExporterBuilder> &&builder)
  {
    nwp_file_push_metric_exporter_builder_ = std::move(builder);
  }
  const NwpFilePushMetricExporterBuilder *GetNwpFilePushMetricExporterBuilder() const
  {
    return nwp_file_push_metric_exporter_builder_.get();
  }
  void SetConsolePushMetricExporterBuilder(
      std::unique_ptr<ConsolePushMetricExporterBuilder> &&builder)
  {
    console_push_metric_exporter_builder_ = std::move(builder);
  }
  const ConsolePushMetricExporterBuilder *GetConsolePushMetricExporterBuilder() const
  {
    return console_push_metric_exporter_builder_.get();
  }
  // Unlike the push slots, this builder returns a MetricReader rather than an exporter.
  // PullMetricReaderBuilder::Build then takes that reader over as its exporter argument.
  void SetPrometheusPullMetricExporterBuilder(
      std::unique_ptr<PrometheusPullMetricExporterBuilder> &&builder)
  {
    prometheus_pull_metric_exporter_builder_ = std::move(builder);
  }
  const PrometheusPullMetricExporterBuilder *GetPrometheusPullMetricExporterBuilder() const
  {
    return prometheus_pull_metric_exporter_builder_.get();
  }
  // RegisterDefaultMetricsBuilders sets this slot, then the meter configurator and meter provider
  // slots, replacing what they held. Register a custom periodic reader builder after calling it,
  // or the default overwrites yours.
  void SetPeriodicMetricReaderBuilder(std::unique_ptr<PeriodicMetricReaderBuilder> &&builder)
  {
    periodic_metric_reader_builder_ = std::move(builder);
  }
  const PeriodicMetricReaderBuilder *GetPeriodicMetricReaderBuilder() const
  {
    return periodic_metric_reader_builder_.get();
  }
  // RegisterDefaultMetricsBuilders leaves this slot alone, and the constructor sets no builder
  // here. A pull reader entry therefore has no builder until one is registered, and
  // MetricsBuilderUtils throws UnsupportedException for it.
  void SetPullMetricReaderBuilder(std::unique_ptr<PullMetricReaderBuilder> &&builder)
  {
    pull_metric_reader_builder_ = std::move(builder);
  }
  const PullMetricReaderBuilder *GetPullMetricReaderBuilder() const
  {
    return pull_metric_reader_builder_.get();
  }
  // Log record exporters have the same four built-in kinds as span exporters (nwp_http, nwp_grpc,
  // nwp_file and console), each in its own slot. Extension log record exporters are kept in a
  // named map further down.
  void SetNwpHttpLogRecordBuilder(std::unique_ptr<NwpHttpLogRecordExporterBuilder> &&builder)
  {
    nwp_http_log_record_builder_ = std::move(builder);
  }
  const NwpHttpLogRecordExporterBuilder *GetNwpHttpLogRecordBuilder() const
  {
    return nwp_http_log_record_builder_.get();
  }
  void SetNwpGrpcLogRecordBuilder(std::unique_ptr<NwpGrpcLogRecordExporterBuilder> &&builder)
  {
    nwp_grpc_log_record_builder_ = std::move(builder);
  }
  const NwpGrpcLogRecordExporterBuilder *GetNwpGrpcLogRecordBuilder() const
  {
    return nwp_grpc_log_record_builder_.get();
  }
  void SetNwpFileLogRecordBuilder(std::unique_ptr<NwpFileLogRecordExporterBuilder> &&builder)
  {
    nwp_file_log_record_builder_ = std::move(builder);
  }
  const NwpFileLogRecordExporterBuilder *GetNwpFileLogRecordBuilder() const
  {
    return nwp_file_log_record_builder_.get();
  }
  void SetConsoleLogRecordBuilder(std::unique_ptr<ConsoleLogRecordExporterBuilder> &&builder)
  {
    console_log_record_builder_ = std::move(builder);
  }
  const ConsoleLogRecordExporterBuilder *GetConsoleLogRecordBuilder() const
  {
    return console_log_record_builder_.get();
  }
  // The constructor registers no samplers, so each sampler slot reads back null until a builder is
  // set. That includes always-on, which ParentBasedSamplerConfiguration uses as its default root.
  void SetAlwaysOnSamplerBuilder(std::unique_ptr<AlwaysOnSamplerBuilder> &&builder)
  {
    always_on_sampler_builder_ = std::move(builder);
  }
  const AlwaysOnSamplerBuilder *GetAlwaysOnSamplerBuilder() const
  {
    return always_on_sampler_builder_.get();
  }
  void SetAlwaysOffSamplerBuilder(std::unique_ptr<AlwaysOffSamplerBuilder> &&builder)
  {
    always_off_sampler_builder_ = std::move(builder);
  }
  const AlwaysOffSamplerBuilder *GetAlwaysOffSamplerBuilder() const
  {
    return always_off_sampler_builder_.get();
  }
  void SetTraceIdRatioBasedSamplerBuilder(
      std::unique_ptr<TraceIdRatioBasedSamplerBuilder> &&builder)
  {
    trace_id_ratio_based_sampler_builder_ = std::move(builder);
  }
  const TraceIdRatioBasedSamplerBuilder *GetTraceIdRatioBasedSamplerBuilder() const
  {
    return trace_id_ratio_based_sampler_builder_.get();
  }
  // Used for "probability/development" entries, whose ratio defaults to 1.0. A ratio outside 0 to
  // 1 still parses, with only a warning in ParseReport, so the builder may receive one.
  void SetProbabilitySamplerBuilder(std::unique_ptr<ProbabilitySamplerBuilder> &&builder)
  {
    probability_sampler_builder_ = std::move(builder);
  }
  const ProbabilitySamplerBuilder *GetProbabilitySamplerBuilder() const
  {
    return probability_sampler_builder_.get();
  }
  // This builder receives its five child samplers already built, so the slots for whatever
  // samplers those children name must be filled as well.
  void SetParentBasedSamplerBuilder(std::unique_ptr<ParentBasedSamplerBuilder> &&builder)
  {
    parent_based_sampler_builder_ = std::move(builder);
  }
  const ParentBasedSamplerBuilder *GetParentBasedSamplerBuilder() const
  {
    return parent_based_sampler_builder_.get();
  }
  void SetJaegerRemoteSamplerBuilder(std::unique_ptr<JaegerRemoteSamplerBuilder> &&builder)
  {
    jaeger_remote_sampler_builder_ = std::move(builder);
  }
  const JaegerRemoteSamplerBuilder *GetJaegerRemoteSamplerBuilder() const
  {
    return jaeger_remote_sampler_builder_.get();
  }
  // The composable sampler slots are separate from the plain sampler slots above: setting
  // ComposableAlwaysOnSamplerBuilder leaves AlwaysOnSamplerBuilder as it was.
  void SetComposableAlwaysOnSamplerBuilder(
      std::unique_ptr<ComposableAlwaysOnSamplerBuilder> &&builder)
  {
    composable_always_on_sampler_builder_ = std::move(builder);
  }
  const ComposableAlwaysOnSamplerBuilder *GetComposableAlwaysOnSamplerBuilder() const
  {
    return composable_always_on_sampler_builder_.get();
  }
  void SetComposableAlwaysOffSamplerBuilder(
      std::unique_ptr<ComposableAlwaysOffSamplerBuilder> &&builder)
  {
    composable_always_off_sampler_builder_ = std::move(builder);
  }
  const ComposableAlwaysOffSamplerBuilder *GetComposableAlwaysOffSamplerBuilder() const
  {
    return composable_always_off_sampler_builder_.get();
  }
  void SetComposableProbabilitySamplerBuilder(
      std::unique_ptr<ComposableProbabilitySamplerBuilder> &&builder)
  {
    composable_probability_sampler_builder_ = std::move(builder);
  }
  const ComposableProbabilitySamplerBuilder *GetComposableProbabilitySamplerBuilder() const
  {
    return composable_probability_sampler_builder_.get();
  }
  void SetComposableParentThresholdSamplerBuilder(
      std::unique_ptr<ComposableParentThresholdSamplerBuilder> &&builder)
  {
    composable_parent_threshold_sampler_builder_ = std::move(builder);
  }
  const ComposableParentThresholdSamplerBuilder *GetComposableParentThresholdSamplerBuilder() const
  {
    return composable_parent_threshold_sampler_builder_.get();
  }
  void SetComposableRuleBasedSamplerBuilder(
      std::unique_ptr<ComposableRuleBasedSamplerBuilder> &&builder)
  {
    composable_rule_based_sampler_builder_ = std::move(builder);
  }
  const ComposableRuleBasedSamplerBuilder *GetComposableRuleBasedSamplerBuilder() const
  {
    return composable_rule_based_sampler_builder_.get();
  }
  void SetCompositeSamplerBuilder(std::unique_ptr<CompositeSamplerBuilder> &&builder)
  {
    composite_sampler_builder_ = std::move(builder);
  }
  const CompositeSamplerBuilder *GetCompositeSamplerBuilder() const
  {
    return composite_sampler_builder_.get();
  }
  // Span and log record processors each have a batch slot and a simple slot. Other processors are
  // registered by name in the extension processor maps.
  void SetBatchSpanProcessorBuilder(std::unique_ptr<BatchSpanProcessorBuilder> &&builder)
  {
    batch_span_processor_builder_ = std::move(builder);
  }
  const BatchSpanProcessorBuilder *GetBatchSpanProcessorBuilder() const
  {
    return batch_span_processor_builder_.get();
  }
  void SetSimpleSpanProcessorBuilder(std::unique_ptr<SimpleSpanProcessorBuilder> &&builder)
  {
    simple_span_processor_builder_ = std::move(builder);
  }
  const SimpleSpanProcessorBuilder *GetSimpleSpanProcessorBuilder() const
  {
    return simple_span_processor_builder_.get();
  }
  void SetBatchLogRecordProcessorBuilder(std::unique_ptr<BatchLogRecordProcessorBuilder> &&builder)
  {
    batch_log_record_processor_builder_ = std::move(builder);
  }
  const BatchLogRecordProcessorBuilder *GetBatchLogRecordProcessorBuilder() const
  {
    return batch_log_record_processor_builder_.get();
  }
  void SetSimpleLogRecordProcessorBuilder(
      std::unique_ptr<SimpleLogRecordProcessorBuilder> &&builder)
  {
    simple_log_record_processor_builder_ = std::move(builder);
  }
  const SimpleLogRecordProcessorBuilder *GetSimpleLogRecordProcessorBuilder() const
  {
    return simple_log_record_processor_builder_.get();
  }
  // Of the three configurator slots, RegisterDefaultMetricsBuilders fills only the meter one. The
  // tracer and logger slots stay null until they are set.
  void SetTracerConfiguratorBuilder(std::unique_ptr<TracerConfiguratorBuilder> &&builder)
  {
    tracer_configurator_builder_ = std::move(builder);
  }
  const TracerConfiguratorBuilder *GetTracerConfiguratorBuilder() const
  {
    return tracer_configurator_builder_.get();
  }
  // MetricsBuilderUtils::CreateMeterConfigurator makes its ScopeConfigurator of MeterConfig
  // through this slot. If the slot is cleared, that call throws UnsupportedException.
  void SetMeterConfiguratorBuilder(std::unique_ptr<MeterConfiguratorBuilder> &&builder)
  {
    meter_configurator_builder_ = std::move(builder);
  }
  const MeterConfiguratorBuilder *GetMeterConfiguratorBuilder() const
  {
    return meter_configurator_builder_.get();
  }
  void SetLoggerConfiguratorBuilder(std::unique_ptr<LoggerConfiguratorBuilder> &&builder)
  {
    logger_configurator_builder_ = std::move(builder);
  }
  const LoggerConfiguratorBuilder *GetLoggerConfiguratorBuilder() const
  {
    return logger_configurator_builder_.get();
  }
  // Of the three provider slots, only the meter provider slot is among those that
  // RegisterDefaultMetricsBuilders fills.
  void SetTracerProviderBuilder(std::unique_ptr<TracerProviderBuilder> &&builder)
  {
    tracer_provider_builder_ = std::move(builder);
  }
  const TracerProviderBuilder *GetTracerProviderBuilder() const
  {
    return tracer_provider_builder_.get();
  }
  void SetMeterProviderBuilder(std::unique_ptr<MeterProviderBuilder> &&builder)
  {
    meter_provider_builder_ = std::move(builder);
  }
  const MeterProviderBuilder *GetMeterProviderBuilder() const
  {
    return meter_provider_builder_.get();
  }
  void SetLoggerProviderBuilder(std::unique_ptr<LoggerProviderBuilder> &&builder)
  {
    logger_provider_builder_ = std::move(builder);
  }
  const LoggerProviderBuilder *GetLoggerProviderBuilder() const
  {
    return logger_provider_builder_.get();
  }
  // Used for "opencensus" producer entries, whose record has no fields. Named producers go to the
  // extension metric producer map instead.
  void SetOpenCensusMetricProducerBuilder(
      std::unique_ptr<OpenCensusMetricProducerBuilder> &&builder)
  {
    open_census_metric_producer_builder_ = std::move(builder);
  }
  const OpenCensusMetricProducerBuilder *GetOpenCensusMetricProducerBuilder() const
  {
    return open_census_metric_producer_builder_.get();
  }
  // These slots cover the four built-in resource detectors: container, host, process and service.
  // Any other detector is registered by name in the extension resource detector map.
  void SetContainerResourceDetectorBuilder(
      std::unique_ptr<ContainerResourceDetectorBuilder> &&builder)
  {
    container_resource_detector_builder_ = std::move(builder);
  }
  const ContainerResourceDetectorBuilder *GetContainerResourceDetectorBuilder() const
  {
    return container_resource_detector_builder_.get();
  }
  void SetHostResourceDetectorBuilder(std::unique_ptr<HostResourceDetectorBuilder> &&builder)
  {
    host_resource_detector_builder_ = std::move(builder);
  }
  const HostResourceDetectorBuilder *GetHostResourceDetectorBuilder() const
  {
    return host_resource_detector_builder_.get();
  }
  void SetProcessResourceDetectorBuilder(std::unique_ptr<ProcessResourceDetectorBuilder> &&builder)
  {
    process_resource_detector_builder_ = std::move(builder);
  }
  const ProcessResourceDetectorBuilder *GetProcessResourceDetectorBuilder() const
  {
    return process_resource_detector_builder_.get();
  }
  void SetServiceResourceDetectorBuilder(std::unique_ptr<ServiceResourceDetectorBuilder> &&builder)
  {
    service_resource_detector_builder_ = std::move(builder);
  }
  const ServiceResourceDetectorBuilder *GetServiceResourceDetectorBuilder() const
  {
    return service_resource_detector_builder_.get();
  }

  // Named builders.
  void SetTextMapPropagatorBuilder(const std::string &name,
                                   std::unique_ptr<TextMapPropagatorBuilder> &&builder)
  {
    // For a new name, insert_or_assign copies the name into a new entry. For a known name, it
    // keeps the entry and move-assigns the builder, which deletes the old one. Either way the
    // caller's pointer is null afterwards. Setting "tracecontext", "baggage", "b3", "b3multi" or
    // "jaeger" replaces the standard propagator the constructor put there.
    text_map_propagator_builders_.insert_or_assign(name, std::move(builder));
  }
  const TextMapPropagatorBuilder *GetTextMapPropagatorBuilder(const std::string &name) const
  {
    // Searches the names set so far, in time logarithmic in their number, and unlike the slot
    // getters it can miss. An absent name and a name holding null both give null, so a caller
    // cannot tell them apart.
    return Find(text_map_propagator_builders_, name);
  }
  void SetExtensionSamplerBuilder(const std::string &name,
                                  std::unique_ptr<ExtensionSamplerBuilder> &&builder)
  {
    // Each named family has its own map, so one name can hold an extension sampler here and an
    // unrelated composable sampler in the next map without conflict.
    extension_sampler_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionSamplerBuilder *GetExtensionSamplerBuilder(const std::string &name) const
  {
    return Find(extension_sampler_builders_, name);
  }
  void SetExtensionComposableSamplerBuilder(
      const std::string &name,
      std::unique_ptr<ExtensionComposableSamplerBuilder> &&builder)
  {
    extension_composable_sampler_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionComposableSamplerBuilder *GetExtensionComposableSamplerBuilder(
      const std::string &name) const
  {
    return Find(extension_composable_sampler_builders_, name);
  }
  void SetExtensionSpanExporterBuilder(const std::string &name,
                                       std::unique_ptr<ExtensionSpanExporterBuilder> &&builder)
  {
    // Names here never clash with the built-in span exporter kinds, which have slots of their own
    // above.
    extension_span_exporter_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionSpanExporterBuilder *GetExtensionSpanExporterBuilder(const std::string &name) const
  {
    return Find(extension_span_exporter_builders_, name);
  }
  void SetExtensionSpanProcessorBuilder(const std::string &name,
                                        std::unique_ptr<ExtensionSpanProcessorBuilder> &&builder)
  {
    // Named span processors complement the batch and simple slots; this map is empty until names
    // are set.
    extension_span_processor_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionSpanProcessorBuilder *GetExtensionSpanProcessorBuilder(
      const std::string &name) const
  {
    return Find(extension_span_processor_builders_, name);
  }
  void SetExtensionPushMetricExporterBuilder(
      const std::string &name,
      std::unique_ptr<ExtensionPushMetricExporterBuilder> &&builder)
  {
    // The builder found here makes a PushMetricExporter, the same kind of object as the four
    // built-in push slots make, and MetricsBuilderUtils::CreateExtensionPushMetricExporter returns
    // it in their place.
    extension_push_metric_exporter_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionPushMetricExporterBuilder *GetExtensionPushMetricExporterBuilder(
      const std::string &name) const
  {
    return Find(extension_push_metric_exporter_builders_, name);
  }
  void SetExtensionPullMetricExporterBuilder(
      const std::string &name,
      std::unique_ptr<ExtensionPullMetricExporterBuilder> &&builder)
  {
    // MetricsBuilderUtils::CreateExtensionPullMetricExporter returns a MetricReader, as the
    // Prometheus path does, so a builder registered here stands in the same place as the
    // Prometheus slot.
    extension_pull_metric_exporter_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionPullMetricExporterBuilder *GetExtensionPullMetricExporterBuilder(
      const std::string &name) const
  {
    return Find(extension_pull_metric_exporter_builders_, name);
  }
  void SetExtensionLogRecordExporterBuilder(
      const std::string &name,
      std::unique_ptr<ExtensionLogRecordExporterBuilder> &&builder)
  {
    // Extension log record exporters sit beside the four built-in log record slots; a name here
    // does not shadow any of them.
    extension_log_record_exporter_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionLogRecordExporterBuilder *GetExtensionLogRecordExporterBuilder(
      const std::string &name) const
  {
    return Find(extension_log_record_exporter_builders_, name);
  }
  void SetExtensionLogRecordProcessorBuilder(
      const std::string &name,
      std::unique_ptr<ExtensionLogRecordProcessorBuilder> &&builder)
  {
    extension_log_record_processor_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionLogRecordProcessorBuilder *GetExtensionLogRecordProcessorBuilder(
      const std::string &name) const
  {
    return Find(extension_log_record_processor_builders_, name);
  }
  void SetExtensionMetricProducerBuilder(const std::string &name,
                                         std::unique_ptr<ExtensionMetricProducerBuilder> &&builder)
  {
    // Named producers complement the OpenCensus slot: both kinds of builder make MetricProducer
    // objects from the producer entries that periodic and pull reader records list.
    extension_metric_producer_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionMetricProducerBuilder *GetExtensionMetricProducerBuilder(
      const std::string &name) const
  {
    return Find(extension_metric_producer_builders_, name);
  }
  void SetExtensionResourceDetectorBuilder(
      const std::string &name,
      std::unique_ptr<ExtensionResourceDetectorBuilder> &&builder)
  {
    // The constructor adds no detectors, so only names registered here resolve; any other name
    // finds null.
    extension_resource_detector_builders_.insert_or_assign(name, std::move(builder));
  }
  const ExtensionResourceDetectorBuilder *GetExtensionResourceDetectorBuilder(
      const std::string &name) const
  {
    return Find(extension_resource_detector_builders_, name);
  }

private:
  // Shared by every named getter. Builder is deduced from the map passed in, so one body serves
  // all families. It uses find rather than operator[]: find never inserts, so looking up an
  // unknown name does not grow the map, and the lookup can run on a const registry.
  template <class Builder>
  static const Builder *Find(const std::map<std::string, std::unique_ptr<Builder>> &builders,
                             const std::string &name)
  {
    const auto found = builders.find(name);
    // The end() test covers an absent name, and get() on a stored null covers a cleared one; both
    // yield nullptr.
    return found == builders.end() ? nullptr : found->second.get();
  }

  // Each slot is the only owner for its kind and is null until its setter runs. Members are
  // destroyed in reverse order of declaration, so build_mode_ and the maps below go first and this
  // slot goes last.
  std::unique_ptr<NwpHttpSpanExporterBuilder> nwp_http_span_builder_;
  std::unique_ptr<NwpGrpcSpanExporterBuilder> nwp_grpc_span_builder_;
  std::unique_ptr<NwpFileSpanExporterBuilder> nwp_file_span_builder_;
  std::unique_ptr<ConsoleSpanExporterBuilder> console_span_builder_;
  std::unique_ptr<NwpHttpPushMetricExporterBuilder> nwp_http_push_metric_exporter_builder_;
  std::unique_ptr<NwpGrpcPushMetricExporterBuilder> nwp_grpc_push_metric_exporter_builder_;
  std::unique_ptr<NwpFilePushMetricExporterBuilder> nwp_file_push_metric_exporter_builder_;
  std::unique_ptr<ConsolePushMetricExporterBuilder> console_push_metric_exporter_builder_;
  std::unique_ptr<PrometheusPullMetricExporterBuilder> prometheus_pull_metric_exporter_builder_;
  std::unique_ptr<PeriodicMetricReaderBuilder> periodic_metric_reader_builder_;
  std::unique_ptr<PullMetricReaderBuilder> pull_metric_reader_builder_;
  std::unique_ptr<NwpHttpLogRecordExporterBuilder> nwp_http_log_record_builder_;
  std::unique_ptr<NwpGrpcLogRecordExporterBuilder> nwp_grpc_log_record_builder_;
  std::unique_ptr<NwpFileLogRecordExporterBuilder> nwp_file_log_record_builder_;
  std::unique_ptr<ConsoleLogRecordExporterBuilder> console_log_record_builder_;
  std::unique_ptr<AlwaysOnSamplerBuilder> always_on_sampler_builder_;
  std::unique_ptr<AlwaysOffSamplerBuilder> always_off_sampler_builder_;
  std::unique_ptr<TraceIdRatioBasedSamplerBuilder> trace_id_ratio_based_sampler_builder_;
  std::unique_ptr<ProbabilitySamplerBuilder> probability_sampler_builder_;
  std::unique_ptr<ParentBasedSamplerBuilder> parent_based_sampler_builder_;
  std::unique_ptr<JaegerRemoteSamplerBuilder> jaeger_remote_sampler_builder_;
  std::unique_ptr<ComposableAlwaysOnSamplerBuilder> composable_always_on_sampler_builder_;
  std::unique_ptr<ComposableAlwaysOffSamplerBuilder> composable_always_off_sampler_builder_;
  std::unique_ptr<ComposableProbabilitySamplerBuilder> composable_probability_sampler_builder_;
  std::unique_ptr<ComposableParentThresholdSamplerBuilder>
      composable_parent_threshold_sampler_builder_;
  std::unique_ptr<ComposableRuleBasedSamplerBuilder> composable_rule_based_sampler_builder_;
  std::unique_ptr<CompositeSamplerBuilder> composite_sampler_builder_;
  std::unique_ptr<BatchSpanProcessorBuilder> batch_span_processor_builder_;
  std::unique_ptr<SimpleSpanProcessorBuilder> simple_span_processor_builder_;
  std::unique_ptr<BatchLogRecordProcessorBuilder> batch_log_record_processor_builder_;
  std::unique_ptr<SimpleLogRecordProcessorBuilder> simple_log_record_processor_builder_;
  std::unique_ptr<TracerConfiguratorBuilder> tracer_configurator_builder_;
  std::unique_ptr<MeterConfiguratorBuilder> meter_configurator_builder_;
  std::unique_ptr<LoggerConfiguratorBuilder> logger_configurator_builder_;
  std::unique_ptr<TracerProviderBuilder> tracer_provider_builder_;
  std::unique_ptr<MeterProviderBuilder> meter_provider_builder_;
  std::unique_ptr<LoggerProviderBuilder> logger_provider_builder_;
  std::unique_ptr<OpenCensusMetricProducerBuilder> open_census_metric_producer_builder_;
  std::unique_ptr<ContainerResourceDetectorBuilder> container_resource_detector_builder_;
  std::unique_ptr<HostResourceDetectorBuilder> host_resource_detector_builder_;
  std::unique_ptr<ProcessResourceDetectorBuilder> process_resource_detector_builder_;
  std::unique_ptr<ServiceResourceDetectorBuilder> service_resource_detector_builder_;
  // This is the only map that is not empty after construction, because the constructor puts the
  // standard propagators in it.
  std::map<std::string, std::unique_ptr<TextMapPropagatorBuilder>> text_map_propagator_builders_;
  std::map<std::string, std::unique_ptr<ExtensionSamplerBuilder>> extension_sampler_builders_;
  std::map<std::string, std::unique_ptr<ExtensionComposableSamplerBuilder>>
      extension_composable_sampler_builders_;
  std::map<std::string, std::unique_ptr<ExtensionSpanExporterBuilder>>
      extension_span_exporter_builders_;
  std::map<std::string, std::unique_ptr<ExtensionSpanProcessorBuilder>>
      extension_span_processor_builders_;
  std::map<std::string, std::unique_ptr<ExtensionPushMetricExporterBuilder>>
      extension_push_metric_exporter_builders_;
  std::map<std::string, std::unique_ptr<ExtensionPullMetricExporterBuilder>>
      extension_pull_metric_exporter_builders_;
  std::map<std::string, std::unique_ptr<ExtensionLogRecordExporterBuilder>>
      extension_log_record_exporter_builders_;
  std::map<std::string, std::unique_ptr<ExtensionLogRecordProcessorBuilder>>
      extension_log_record_processor_builders_;
  std::map<std::string, std::unique_ptr<ExtensionMetricProducerBuilder>>
      extension_metric_producer_builders_;
  std::map<std::string, std::unique_ptr<ExtensionResourceDetectorBuilder>>
      extension_resource_detector_builders_;
  // Initialized to kLive, so a registry that never calls SetBuildMode builds live.
  BuildMode build_mode_{BuildMode::kLive};
};
}  // namespace nerivant::inline v1::sdk::configuration
