#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::metrics
{
// Whether exported sums and histograms cover the time since the previous
// collection (delta) or since the start of the process (cumulative).
enum class AggregationTemporality : uint8_t
{
  kUnspecified = 0,
  kDelta       = 1,
  kCumulative  = 2,
};
}  // namespace nerivant::inline v1::sdk::metrics
