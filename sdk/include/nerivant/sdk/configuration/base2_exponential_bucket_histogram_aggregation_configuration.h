#pragma once

#include <cstddef>
#include <cstdint>

#include "nerivant/sdk/configuration/aggregation_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A histogram whose bucket bounds are powers of 2 at an adjustable scale.
class Base2ExponentialBucketHistogramAggregationConfiguration : public AggregationConfiguration
{
public:
  void Accept(AggregationConfigurationVisitor *visitor) const override;

  std::int32_t max_scale{20};  // -10 to 20
  std::size_t max_size{160};   // maximum number of buckets, at least 2
  bool record_min_max{true};
};
}  // namespace nerivant::inline v1::sdk::configuration
