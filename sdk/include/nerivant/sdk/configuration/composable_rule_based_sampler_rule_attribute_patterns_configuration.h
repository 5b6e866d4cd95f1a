#pragma once

#include <string>
#include <vector>

namespace nerivant::inline v1::sdk::configuration
{
// Met when attribute `key` matches an included pattern and no excluded one.
class ComposableRuleBasedSamplerRuleAttributePatternsConfiguration
{
public:
  std::string key;
  std::vector<std::string> included;  // in file order
  std::vector<std::string> excluded;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
