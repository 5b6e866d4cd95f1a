/*
 * Turns a parsed Document into a Configuration through one call to Parse, which takes the document
 * over; every other public Parse* method reads one DocumentNode into one model record and hands
 * that record to the caller. Where the model has a base type with several kinds, a reader that
 * returns the base type sits beside one reader per concrete kind, plus an extension reader that
 * takes the entry's name and takes over its node. Parse is the only non-const member, so the file
 * format that IsFormatAtLeast11 consults can change only there, while the const readers only read
 * it.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/document.h"
#include "nerivant/sdk/configuration/document_node.h"

namespace nerivant::inline v1::sdk::configuration
{
// Turns a parsed document into the configuration model, checking its shape.
//
// Reads only through DocumentNode, so every value is already substituted and
// every error is an InvalidSchemaException with the place it concerns.
// Nothing is caught here: a failure leaves Parse and the partly built model is
// destroyed. Keys the schema does not name are not read. Use a new parser for
// every document: it remembers the document's file format.
class ConfigurationParser
{
public:
  // Takes ownership of the document, so the caller's pointer is empty after the call; if parsing
  // throws, the document is destroyed during unwinding together with the partly built model.
  std::unique_ptr<Configuration> Parse(std::unique_ptr<Document> document);

  // Root and shared records.
  std::unique_ptr<AttributeLimitsConfiguration> ParseAttributeLimitsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Readers that take a const reference to the node, like this one, leave the node owned by the
  // caller and return a record the caller owns.
  std::unique_ptr<PropagatorConfiguration> ParsePropagatorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ResourceConfiguration> ParseResourceConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Fills kv_map, a std::map, so each name is stored once and entries iterate in name order rather
  // than file order.
  std::unique_ptr<AttributesConfiguration> ParseAttributesConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // There is one reader per attribute value kind, matching the eight operations of
  // AttributeValueConfigurationVisitor; each returns its concrete type, which converts implicitly
  // to the base pointer that kv_map holds.
  std::unique_ptr<StringAttributeValueConfiguration> ParseStringAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Its result holds a single bool, which the model starts as false.
  std::unique_ptr<BooleanAttributeValueConfiguration> ParseBooleanAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<IntegerAttributeValueConfiguration> ParseIntegerAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<DoubleAttributeValueConfiguration> ParseDoubleAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<StringArrayAttributeValueConfiguration>
  ParseStringArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  // The result stores a std::vector<bool>, a packed specialization whose elements are not
  // addressable bools.
  std::unique_ptr<BooleanArrayAttributeValueConfiguration>
  ParseBooleanArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<IntegerArrayAttributeValueConfiguration>
  ParseIntegerArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<DoubleArrayAttributeValueConfiguration>
  ParseDoubleArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  // Reads resource detection; the individual detector entries have their own readers below.
  std::unique_ptr<ResourceDetectionConfiguration> ParseResourceDetectionConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Returns the base detector type; the container, host, process and service readers below each
  // return one concrete kind.
  std::unique_ptr<ResourceDetectorConfiguration> ParseResourceDetectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ContainerResourceDetectorConfiguration>
  ParseContainerResourceDetectorConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<HostResourceDetectorConfiguration> ParseHostResourceDetectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ProcessResourceDetectorConfiguration> ParseProcessResourceDetectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ServiceResourceDetectorConfiguration> ParseServiceResourceDetectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // `node` is taken by value, so the caller must move its pointer in and holds null afterwards;
  // `name` is the name of the extension that the node configures.
  std::unique_ptr<ExtensionResourceDetectorConfiguration>
  ParseResourceDetectorExtensionConfiguration(const std::string &name,
                                              std::unique_ptr<DocumentNode> node) const;
  std::unique_ptr<IncludeExcludeConfiguration> ParseIncludeExcludeConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<StringArrayConfiguration> ParseStringArrayConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<HeadersConfiguration> ParseHeadersConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // HTTP and gRPC TLS settings are read into two distinct record types, each with its own reader.
  std::unique_ptr<HttpTlsConfiguration> ParseHttpTlsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<GrpcTlsConfiguration> ParseGrpcTlsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Enum readers like this one take the already extracted `text` to convert, together with the
  // node it came from, and return the enum by value.
  NwpHttpEncoding ParseNwpHttpEncoding(const std::unique_ptr<DocumentNode> &node,
                                       const std::string &text) const;
  SeverityNumber ParseSeverityNumber(const std::unique_ptr<DocumentNode> &node,
                                     const std::string &text) const;
  std::unique_ptr<DistributionConfiguration> ParseDistributionConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;

  // Tracer provider.
  std::unique_ptr<TracerProviderConfiguration> ParseTracerProviderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Returns the base processor type; the batch, simple and extension processors each have a reader
  // below.
  std::unique_ptr<SpanProcessorConfiguration> ParseSpanProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // The model's defaults are schedule_delay 5000, export_timeout 30000, max_queue_size 2048 and
  // max_export_batch_size 512, in milliseconds for the two durations.
  std::unique_ptr<BatchSpanProcessorConfiguration> ParseBatchSpanProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<SimpleSpanProcessorConfiguration> ParseSimpleSpanProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Takes over the node, as every extension reader does; `name` is the processor's extension name.
  std::unique_ptr<ExtensionSpanProcessorConfiguration> ParseExtensionSpanProcessorConfiguration(
      const std::string &name,
      std::unique_ptr<DocumentNode> node) const;
  // Returns the base exporter type; the four named kinds and the extension kind each have their
  // own reader.
  std::unique_ptr<SpanExporterConfiguration> ParseSpanExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpHttpSpanExporterConfiguration> ParseNwpHttpSpanExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpGrpcSpanExporterConfiguration> ParseNwpGrpcSpanExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpFileSpanExporterConfiguration> ParseNwpFileSpanExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ConsoleSpanExporterConfiguration> ParseConsoleSpanExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionSpanExporterConfiguration> ParseExtensionSpanExporterConfiguration(
      const std::string &name,
      std::unique_ptr<DocumentNode> node) const;
  std::unique_ptr<SpanLimitsConfiguration> ParseSpanLimitsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Returns the configurator record by pointer, while the matcher-and-config and config readers
  // below return their records by value.
  std::unique_ptr<TracerConfiguratorConfiguration> ParseTracerConfiguratorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  TracerMatcherAndConfigConfiguration ParseTracerMatcherAndConfigConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  TracerConfigConfiguration ParseTracerConfigConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;

  // Samplers: `depth` is the nesting depth of the sampler being read; at
  // most ten samplers may be nested.
  std::unique_ptr<SamplerConfiguration> ParseSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  // Every sampler reader takes `depth`, leaf kinds like this one included, so the nesting count
  // reaches each node whichever reader handles it.
  std::unique_ptr<AlwaysOffSamplerConfiguration> ParseAlwaysOffSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  // AlwaysOnSamplerConfiguration has no fields, so its record carries only its kind.
  std::unique_ptr<AlwaysOnSamplerConfiguration> ParseAlwaysOnSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  std::unique_ptr<JaegerRemoteSamplerConfiguration> ParseJaegerRemoteSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  std::unique_ptr<ParentBasedSamplerConfiguration> ParseParentBasedSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  std::unique_ptr<ProbabilitySamplerConfiguration> ParseProbabilitySamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  std::unique_ptr<TraceIdRatioBasedSamplerConfiguration> ParseTraceIdRatioBasedSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  // Takes over the node like the other extension readers, and also takes the depth at which the
  // extension entry sits.
  std::unique_ptr<ExtensionSamplerConfiguration> ParseSamplerExtensionConfiguration(
      const std::string &name,
      std::unique_ptr<DocumentNode> node,
      std::size_t depth) const;
  // Returns the base composable type, which is what
  // CompositeSamplerConfiguration::composable_sampler, a parent-threshold `root` and each rule's
  // `sampler` hold.
  std::unique_ptr<ComposableSamplerConfiguration> ParseComposableSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  // Neither the always-off nor the always-on composable kind has fields, so only the kind is
  // recorded.
  std::unique_ptr<ComposableAlwaysOffSamplerConfiguration>
  ParseComposableAlwaysOffSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                               std::size_t depth) const;
  std::unique_ptr<ComposableAlwaysOnSamplerConfiguration>
  ParseComposableAlwaysOnSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                              std::size_t depth) const;
  // The model's ratio defaults to 1.0.
  std::unique_ptr<ComposableProbabilitySamplerConfiguration>
  ParseComposableProbabilitySamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                 std::size_t depth) const;
  // The model's `root` is a composable sampler nested inside this one, so it counts toward the
  // limit of ten nested samplers.
  std::unique_ptr<ComposableParentThresholdSamplerConfiguration>
  ParseComposableParentThresholdSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                     std::size_t depth) const;
  // Reads `rules` in file order; each rule holds its own sampler, so the rule reader below takes
  // `depth` as well.
  std::unique_ptr<ComposableRuleBasedSamplerConfiguration>
  ParseComposableRuleBasedSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                               std::size_t depth) const;
  // Of the rule's parts only `sampler` is a sampler, so only it needs the depth; the parent and
  // span kind flags are plain bools.
  std::unique_ptr<ComposableRuleBasedSamplerRuleConfiguration>
  ParseComposableRuleBasedSamplerRuleConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                   std::size_t depth) const;
  // Takes no depth: an attribute-values condition holds only a key and strings.
  std::unique_ptr<ComposableRuleBasedSamplerRuleAttributeValuesConfiguration>
  ParseComposableRuleBasedSamplerRuleAttributeValuesConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Takes no depth either: the condition is a key plus two string lists.
  std::unique_ptr<ComposableRuleBasedSamplerRuleAttributePatternsConfiguration>
  ParseComposableRuleBasedSamplerRuleAttributePatternsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Takes the extension's `name` plus a taken-over node, with the depth, as the non-composable
  // sampler extension reader does.
  std::unique_ptr<ExtensionComposableSamplerConfiguration>
  ParseComposableSamplerExtensionConfiguration(const std::string &name,
                                               std::unique_ptr<DocumentNode> node,
                                               std::size_t depth) const;

  // Meter provider.
  std::unique_ptr<MeterProviderConfiguration> ParseMeterProviderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Returns the base reader type; periodic and pull readers each have their own reader.
  std::unique_ptr<MetricReaderConfiguration> ParseMetricReaderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<PeriodicMetricReaderConfiguration> ParsePeriodicMetricReaderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<PullMetricReaderConfiguration> ParsePullMetricReaderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Values are stored as read, and 0 still stands for default_limit; for example, histogram 0 with
  // default_limit 500 later gets 500, while counter 300 keeps 300.
  std::unique_ptr<CardinalityLimitsConfiguration> ParseCardinalityLimitsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Push exporters have four named kinds plus an extension, each with a reader below; pull
  // exporters follow with their own base reader.
  std::unique_ptr<PushMetricExporterConfiguration> ParsePushMetricExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpHttpPushMetricExporterConfiguration>
  ParseNwpHttpPushMetricExporterConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpGrpcPushMetricExporterConfiguration>
  ParseNwpGrpcPushMetricExporterConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpFilePushMetricExporterConfiguration>
  ParseNwpFilePushMetricExporterConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ConsolePushMetricExporterConfiguration>
  ParseConsolePushMetricExporterConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionPushMetricExporterConfiguration>
  ParsePushMetricExporterExtensionConfiguration(const std::string &name,
                                                std::unique_ptr<DocumentNode> node) const;
  // Pull exporters have one named kind and an extension kind.
  std::unique_ptr<PullMetricExporterConfiguration> ParsePullMetricExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<PrometheusPullMetricExporterConfiguration>
  ParsePrometheusPullMetricExporterConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionPullMetricExporterConfiguration>
  ParsePullMetricExporterExtensionConfiguration(const std::string &name,
                                                std::unique_ptr<DocumentNode> node) const;
  // Producers have one named kind plus an extension.
  std::unique_ptr<MetricProducerConfiguration> ParseMetricProducerConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<OpenCensusMetricProducerConfiguration> ParseOpenCensusMetricProducerConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionMetricProducerConfiguration> ParseExtensionMetricProducerConfiguration(
      const std::string &name,
      std::unique_ptr<DocumentNode> node) const;
  std::unique_ptr<ViewConfiguration> ParseViewConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ViewSelectorConfiguration> ParseViewSelectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ViewStreamConfiguration> ParseViewStreamConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Returns the base aggregation type; six named kinds, from default through base-2 exponential
  // histogram, each have a reader below.
  std::unique_ptr<AggregationConfiguration> ParseAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<DefaultAggregationConfiguration> ParseDefaultAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<DropAggregationConfiguration> ParseDropAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<LastValueAggregationConfiguration> ParseLastValueAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<SumAggregationConfiguration> ParseSumAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExplicitBucketHistogramAggregationConfiguration>
  ParseExplicitBucketHistogramAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<Base2ExponentialBucketHistogramAggregationConfiguration>
  ParseBase2ExponentialBucketHistogramAggregationConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // The configurator is returned by pointer and its matcher-and-config entries and config by
  // value, as for tracers.
  std::unique_ptr<MeterConfiguratorConfiguration> ParseMeterConfiguratorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  MeterMatcherAndConfigConfiguration ParseMeterMatcherAndConfigConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  MeterConfigConfiguration ParseMeterConfigConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Meter-side enum readers, each given the text and its node as ParseNwpHttpEncoding is.
  TemporalityPreference ParseTemporalityPreference(const std::unique_ptr<DocumentNode> &node,
                                                   const std::string &text) const;
  DefaultHistogramAggregation ParseDefaultHistogramAggregation(
      const std::unique_ptr<DocumentNode> &node,
      const std::string &text) const;
  TranslationStrategy ParseTranslationStrategy(const std::unique_ptr<DocumentNode> &node,
                                               const std::string &text) const;
  InstrumentType ParseInstrumentType(const std::unique_ptr<DocumentNode> &node,
                                     const std::string &text) const;
  ExemplarFilter ParseExemplarFilter(const std::unique_ptr<DocumentNode> &node,
                                     const std::string &text) const;

  // Logger provider.
  std::unique_ptr<LoggerProviderConfiguration> ParseLoggerProviderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // Returns the base log processor type; the batch, simple and extension processors each have a
  // reader below.
  std::unique_ptr<LogRecordProcessorConfiguration> ParseLogRecordProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // The defaults differ from the span batch only in schedule_delay: 1000 here against 5000 there.
  std::unique_ptr<BatchLogRecordProcessorConfiguration> ParseBatchLogRecordProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<SimpleLogRecordProcessorConfiguration> ParseSimpleLogRecordProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionLogRecordProcessorConfiguration>
  ParseExtensionLogRecordProcessorConfiguration(const std::string &name,
                                                std::unique_ptr<DocumentNode> node) const;
  // Returns the base log exporter type, with four named kinds plus an extension, as for spans.
  std::unique_ptr<LogRecordExporterConfiguration> ParseLogRecordExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpHttpLogRecordExporterConfiguration> ParseNwpHttpLogRecordExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpGrpcLogRecordExporterConfiguration> ParseNwpGrpcLogRecordExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<NwpFileLogRecordExporterConfiguration> ParseNwpFileLogRecordExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ConsoleLogRecordExporterConfiguration> ParseConsoleLogRecordExporterConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionLogRecordExporterConfiguration>
  ParseExtensionLogRecordExporterConfiguration(const std::string &name,
                                               std::unique_ptr<DocumentNode> node) const;
  std::unique_ptr<LogRecordLimitsConfiguration> ParseLogRecordLimitsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  // The logger configurator follows the tracer and meter pattern: a pointer for the configurator,
  // values for its entries.
  std::unique_ptr<LoggerConfiguratorConfiguration> ParseLoggerConfiguratorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  LoggerMatcherAndConfigConfiguration ParseLoggerMatcherAndConfigConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  LoggerConfigConfiguration ParseLoggerConfigConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;

private:
  // File format 1.1 and later read a few keys that 1.0 does not know.
  bool IsFormatAtLeast11() const noexcept { return version_major_ == 1 && version_minor_ > 0; }

  // Together with version_minor_ this feeds IsFormatAtLeast11: 1.0 gives false, 1.1 and 1.3 give
  // true, 2.0 gives false because the major part must equal 1, and the starting 0.0 gives false.
  int version_major_{0};
  // Starts at 0 like the major part, so IsFormatAtLeast11 reports false until Parse has recorded a
  // format.
  int version_minor_{0};
};
}  // namespace nerivant::inline v1::sdk::configuration
