/*
 * Declares one visit operation per metric producer kind, reached through a producer record's
 * Accept.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class OpenCensusMetricProducerConfiguration;
class ExtensionMetricProducerConfiguration;

// Receives each kind of metric producer.
class MetricProducerConfigurationVisitor
{
public:
  virtual ~MetricProducerConfigurationVisitor() = default;

  // Both are pure, so each visitor must handle both kinds.
  virtual void VisitOpenCensus(const OpenCensusMetricProducerConfiguration *model) = 0;
  virtual void VisitExtension(const ExtensionMetricProducerConfiguration *model)   = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
