#pragma once

#include <cstddef>
#include <limits>

namespace nerivant::inline v1::sdk::logs
{
// Bounds on what one log record keeps: attributes beyond the count are
// dropped, string values longer than the length are cut. The defaults keep
// 128 attributes of any length.
struct LogRecordLimits
{
  std::size_t attribute_count_limit{128};
  std::size_t attribute_value_length_limit{(std::numeric_limits<std::size_t>::max)()};

  bool operator==(const LogRecordLimits &) const noexcept = default;
};
}  // namespace nerivant::inline v1::sdk::logs
