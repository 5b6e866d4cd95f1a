/*
 * Declares the interface for handling each kind of aggregation configuration: a concrete
 * configuration's Accept calls the one Visit method for its own class, so a visitor handles each
 * kind without casting.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// Forward declarations are enough here because every Visit method takes only a pointer to these
// classes.
class Base2ExponentialBucketHistogramAggregationConfiguration;
class DefaultAggregationConfiguration;
class DropAggregationConfiguration;
class ExplicitBucketHistogramAggregationConfiguration;
class LastValueAggregationConfiguration;
class SumAggregationConfiguration;

// Receives each kind of aggregation.
class AggregationConfigurationVisitor
{
public:
  virtual ~AggregationConfigurationVisitor() = default;

  // Every method is pure, so a visitor must handle all six kinds.
  virtual void VisitBase2ExponentialBucketHistogram(
      const Base2ExponentialBucketHistogramAggregationConfiguration *model) = 0;
  virtual void VisitDefault(const DefaultAggregationConfiguration *model)   = 0;
  virtual void VisitDrop(const DropAggregationConfiguration *model)         = 0;
  virtual void VisitExplicitBucketHistogram(
      const ExplicitBucketHistogramAggregationConfiguration *model)           = 0;
  virtual void VisitLastValue(const LastValueAggregationConfiguration *model) = 0;
  virtual void VisitSum(const SumAggregationConfiguration *model)             = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
