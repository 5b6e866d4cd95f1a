#pragma once

#include <cstddef>
#include <optional>

namespace nerivant::inline v1::sdk::configuration
{
// General attribute limits. No value (key absent, null or empty) differs
// from every number, 0 included.
class AttributeLimitsConfiguration
{
public:
  std::optional<std::size_t> attribute_value_length_limit;
  std::optional<std::size_t> attribute_count_limit;
};
}  // namespace nerivant::inline v1::sdk::configuration
