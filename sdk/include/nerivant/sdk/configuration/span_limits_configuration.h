#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nerivant::inline v1::sdk::configuration
{
// Span limits. No value (key absent, null or empty) differs from every
// number, 0 included; the count limits are 32 bits wide.
class SpanLimitsConfiguration
{
public:
  std::optional<std::size_t> attribute_value_length_limit;
  std::optional<std::uint32_t> attribute_count_limit;
  std::optional<std::uint32_t> event_count_limit;
  std::optional<std::uint32_t> link_count_limit;
  std::optional<std::uint32_t> event_attribute_count_limit;
  std::optional<std::uint32_t> link_attribute_count_limit;
};
}  // namespace nerivant::inline v1::sdk::configuration
