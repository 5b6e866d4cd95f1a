#pragma once

#include <string>
#include <vector>

namespace nerivant::inline v1::sdk::configuration
{
// The text-map propagators, named in two ways that the builder combines.
class PropagatorConfiguration
{
public:
  std::vector<std::string> composite;  // names from the list, in file order
  std::string composite_list;          // comma-separated names, as written
};
}  // namespace nerivant::inline v1::sdk::configuration
