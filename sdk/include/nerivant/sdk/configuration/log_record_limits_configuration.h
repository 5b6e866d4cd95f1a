#pragma once

#include <cstddef>
#include <optional>

namespace nerivant::inline v1::sdk::configuration
{
// Log record attribute limits. No value (key absent, null or empty) differs
// from every number, 0 included.
class LogRecordLimitsConfiguration
{
public:
  std::optional<std::size_t> attribute_value_length_limit;
  std::optional<std::size_t> attribute_count_limit;
};
}  // namespace nerivant::inline v1::sdk::configuration
