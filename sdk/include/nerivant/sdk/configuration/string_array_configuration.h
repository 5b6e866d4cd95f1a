#pragma once

#include <string>
#include <vector>

namespace nerivant::inline v1::sdk::configuration
{
// A list of strings, in file order.
class StringArrayConfiguration
{
public:
  std::vector<std::string> string_array;
};
}  // namespace nerivant::inline v1::sdk::configuration
