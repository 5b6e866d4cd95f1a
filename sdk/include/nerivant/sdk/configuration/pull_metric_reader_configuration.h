/*
 * Holds a pull reader entry: the exporter it serves through, its producers and its cardinality
 * limits. Accept passes it to a MetricReaderConfigurationVisitor.
 */
#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/cardinality_limits_configuration.h"
#include "nerivant/sdk/configuration/metric_producer_configuration.h"
#include "nerivant/sdk/configuration/metric_reader_configuration.h"
#include "nerivant/sdk/configuration/pull_metric_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Serves metrics when its exporter is asked for them.
class PullMetricReaderConfiguration : public MetricReaderConfiguration
{
public:
  void Accept(MetricReaderConfigurationVisitor *visitor) const override;

  // This is built first into a MetricReader, which PullMetricReaderBuilder::Build then takes over
  // by rvalue reference.
  std::unique_ptr<PullMetricExporterConfiguration> exporter;
  std::vector<std::unique_ptr<MetricProducerConfiguration>> producers;
  // Null when the entry has no limits section. When a section is present,
  // MetricsBuilderUtils::CreateCardinalityLimits reads it.
  std::unique_ptr<CardinalityLimitsConfiguration> cardinality_limits;
};
}  // namespace nerivant::inline v1::sdk::configuration
