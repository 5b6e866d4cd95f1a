#pragma once

#include <map>
#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// Headers sent by an nwp exporter, by name; the first definition of a name wins.
class HeadersConfiguration
{
public:
  std::map<std::string, std::string> kv_map;
};
}  // namespace nerivant::inline v1::sdk::configuration
