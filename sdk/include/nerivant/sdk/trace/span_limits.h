#pragma once

#include <cstdint>
#include <limits>

namespace nerivant::inline v1::sdk::trace
{
// Bounds on what one span keeps, so a runaway instrumentation cannot make a
// span (and its export) grow without limit. What goes over a count is
// dropped and counted; a string longer than the value length limit (and
// each such element of a string array) is cut to at most that many bytes,
// on a UTF-8 character boundary. The value length limit applies to the
// attributes of the span, its events and its links.
struct SpanLimits
{
  std::uint32_t attribute_count_limit = 128;
  // Default: no limit.
  std::uint64_t attribute_value_length_limit = (std::numeric_limits<std::uint64_t>::max)();
  std::uint32_t event_count_limit            = 128;
  std::uint32_t link_count_limit             = 128;
  std::uint32_t event_attribute_count_limit  = 128;
  std::uint32_t link_attribute_count_limit   = 128;

  bool operator==(const SpanLimits &other) const noexcept = default;
};
}  // namespace nerivant::inline v1::sdk::trace
