#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/aggregation_configuration.h"
#include "nerivant/sdk/configuration/include_exclude_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// What a view makes of the instruments it selects; empty or 0 means not set.
class ViewStreamConfiguration
{
public:
  std::string name;
  std::string description;
  std::unique_ptr<AggregationConfiguration> aggregation;  // null: the default aggregation
  std::size_t aggregation_cardinality_limit{0};
  std::unique_ptr<IncludeExcludeConfiguration> attribute_keys;
};
}  // namespace nerivant::inline v1::sdk::configuration
