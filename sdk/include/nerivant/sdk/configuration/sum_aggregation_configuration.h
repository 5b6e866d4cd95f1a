/*
 * Configuration record for the sum aggregation; it carries no fields.
 */
#pragma once

#include "nerivant/sdk/configuration/aggregation_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sums the measurements.
class SumAggregationConfiguration : public AggregationConfiguration
{
public:
  // Dispatches to the aggregation visitor's method for its own kind.
  void Accept(AggregationConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
