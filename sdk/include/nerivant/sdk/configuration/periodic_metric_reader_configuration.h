#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/cardinality_limits_configuration.h"
#include "nerivant/sdk/configuration/metric_producer_configuration.h"
#include "nerivant/sdk/configuration/metric_reader_configuration.h"
#include "nerivant/sdk/configuration/push_metric_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Pushes metrics to its exporter at a fixed interval.
class PeriodicMetricReaderConfiguration : public MetricReaderConfiguration
{
public:
  void Accept(MetricReaderConfigurationVisitor *visitor) const override;

  std::size_t interval{60000};  // milliseconds between two exports
  std::size_t timeout{30000};   // milliseconds one export may take
  std::unique_ptr<PushMetricExporterConfiguration> exporter;
  std::vector<std::unique_ptr<MetricProducerConfiguration>> producers;
  std::unique_ptr<CardinalityLimitsConfiguration> cardinality_limits;
};
}  // namespace nerivant::inline v1::sdk::configuration
