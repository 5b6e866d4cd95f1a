/*
 * Declares one visit operation per metric reader kind, reached through a reader record's Accept.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class PeriodicMetricReaderConfiguration;
class PullMetricReaderConfiguration;

// Receives each kind of metric reader.
class MetricReaderConfigurationVisitor
{
public:
  virtual ~MetricReaderConfigurationVisitor() = default;

  // Both are pure, so each visitor must handle both kinds.
  virtual void VisitPeriodic(const PeriodicMetricReaderConfiguration *model) = 0;
  virtual void VisitPull(const PullMetricReaderConfiguration *model)         = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
