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
  std::unique_ptr<Configuration> Parse(std::unique_ptr<Document> document);

  // Root and shared records.
  std::unique_ptr<AttributeLimitsConfiguration> ParseAttributeLimitsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<PropagatorConfiguration> ParsePropagatorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ResourceConfiguration> ParseResourceConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<AttributesConfiguration> ParseAttributesConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<StringAttributeValueConfiguration> ParseStringAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<BooleanAttributeValueConfiguration> ParseBooleanAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<IntegerAttributeValueConfiguration> ParseIntegerAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<DoubleAttributeValueConfiguration> ParseDoubleAttributeValueConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<StringArrayAttributeValueConfiguration>
  ParseStringArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<BooleanArrayAttributeValueConfiguration>
  ParseBooleanArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<IntegerArrayAttributeValueConfiguration>
  ParseIntegerArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<DoubleArrayAttributeValueConfiguration>
  ParseDoubleArrayAttributeValueConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ResourceDetectionConfiguration> ParseResourceDetectionConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ResourceDetectorConfiguration> ParseResourceDetectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ContainerResourceDetectorConfiguration>
  ParseContainerResourceDetectorConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<HostResourceDetectorConfiguration> ParseHostResourceDetectorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ProcessResourceDetectorConfiguration>
  ParseProcessResourceDetectorConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ServiceResourceDetectorConfiguration>
  ParseServiceResourceDetectorConfiguration(const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionResourceDetectorConfiguration>
  ParseResourceDetectorExtensionConfiguration(const std::string &name,
                                              std::unique_ptr<DocumentNode> node) const;
  std::unique_ptr<IncludeExcludeConfiguration> ParseIncludeExcludeConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<StringArrayConfiguration> ParseStringArrayConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<HeadersConfiguration> ParseHeadersConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<HttpTlsConfiguration> ParseHttpTlsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<GrpcTlsConfiguration> ParseGrpcTlsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  NwpHttpEncoding ParseNwpHttpEncoding(const std::unique_ptr<DocumentNode> &node,
                                       const std::string &text) const;
  SeverityNumber ParseSeverityNumber(const std::unique_ptr<DocumentNode> &node,
                                     const std::string &text) const;
  std::unique_ptr<DistributionConfiguration> ParseDistributionConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;

  // Tracer provider.
  std::unique_ptr<TracerProviderConfiguration> ParseTracerProviderConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<SpanProcessorConfiguration> ParseSpanProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<BatchSpanProcessorConfiguration> ParseBatchSpanProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<SimpleSpanProcessorConfiguration> ParseSimpleSpanProcessorConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionSpanProcessorConfiguration> ParseExtensionSpanProcessorConfiguration(
      const std::string &name,
      std::unique_ptr<DocumentNode> node) const;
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
  std::unique_ptr<AlwaysOffSamplerConfiguration> ParseAlwaysOffSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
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
  std::unique_ptr<ExtensionSamplerConfiguration> ParseSamplerExtensionConfiguration(
      const std::string &name,
      std::unique_ptr<DocumentNode> node,
      std::size_t depth) const;
  std::unique_ptr<ComposableSamplerConfiguration> ParseComposableSamplerConfiguration(
      const std::unique_ptr<DocumentNode> &node,
      std::size_t depth) const;
  std::unique_ptr<ComposableAlwaysOffSamplerConfiguration>
  ParseComposableAlwaysOffSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                               std::size_t depth) const;
  std::unique_ptr<ComposableAlwaysOnSamplerConfiguration>
  ParseComposableAlwaysOnSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                              std::size_t depth) const;
  std::unique_ptr<ComposableProbabilitySamplerConfiguration>
  ParseComposableProbabilitySamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                 std::size_t depth) const;
  std::unique_ptr<ComposableParentThresholdSamplerConfiguration>
  ParseComposableParentThresholdSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                     std::size_t depth) const;
  std::unique_ptr<ComposableRuleBasedSamplerConfiguration>
  ParseComposableRuleBasedSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                               std::size_t depth) const;
  std::unique_ptr<ComposableRuleBasedSamplerRuleConfiguration>
  ParseComposableRuleBasedSamplerRuleConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                   std::size_t depth) const;
  std::unique_ptr<ComposableRuleBasedSamplerRuleAttributeValuesConfiguration>
  ParseComposableRuleBasedSamplerRuleAttributeValuesConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ComposableRuleBasedSamplerRuleAttributePatternsConfiguration>
  ParseComposableRuleBasedSamplerRuleAttributePatternsConfiguration(
      const std::unique_ptr<DocumentNode> &node) const;
  std::unique_ptr<ExtensionComposableSamplerConfiguration>
  ParseComposableSamplerExtensionConfiguration(const std::string &name,
                                               std::unique_ptr<DocumentNode> node,
                                               std::size_t depth) const;

private:
  // File format 1.1 and later read a few keys that 1.0 does not know.
  bool IsFormatAtLeast11() const noexcept { return version_major_ == 1 && version_minor_ > 0; }

  int version_major_{0};
  int version_minor_{0};
};
}  // namespace nerivant::inline v1::sdk::configuration
