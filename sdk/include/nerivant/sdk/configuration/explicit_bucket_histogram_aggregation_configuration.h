#pragma once

#include <vector>

#include "nerivant/sdk/configuration/aggregation_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A histogram with the given bucket bounds.
class ExplicitBucketHistogramAggregationConfiguration : public AggregationConfiguration
{
public:
  void Accept(AggregationConfigurationVisitor *visitor) const override;

  std::vector<double> boundaries;  // in file order; empty is handed on empty
  bool record_min_max{true};
};
}  // namespace nerivant::inline v1::sdk::configuration
