#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Aggregation an exporter asks for its histograms.
enum class DefaultHistogramAggregation : std::uint8_t
{
  explicit_bucket_histogram          = 0,
  base2_exponential_bucket_histogram = 1,
};
}  // namespace nerivant::inline v1::sdk::configuration
