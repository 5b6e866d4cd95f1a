#pragma once

#include <string>
#include <vector>

namespace nerivant::inline v1::sdk::configuration
{
// Met when attribute `key` equals one of `values`.
class ComposableRuleBasedSamplerRuleAttributeValuesConfiguration
{
public:
  std::string key;
  std::vector<std::string> values;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
