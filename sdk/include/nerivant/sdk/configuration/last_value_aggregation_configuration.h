#pragma once

#include "nerivant/sdk/configuration/aggregation_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Keeps the last measurement.
class LastValueAggregationConfiguration : public AggregationConfiguration
{
public:
  void Accept(AggregationConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
