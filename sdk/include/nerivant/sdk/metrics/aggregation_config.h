// Aggregation kinds and their settings: what a view asks a stream to compute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "nerivant/sdk/metrics/cardinality_limits.h"

namespace nerivant::inline v1::sdk::metrics
{
// How the measurements of one attribute set are combined. The values are
// fixed: configurations and exporters pass them around as numbers.
//   kDrop       nothing is kept or exported
//   kHistogram  explicit bucket histogram
//   kLastValue  the latest measurement
//   kSum        the sum (monotonic for counters and histograms)
//   kDefault    the instrument kind's default: sums for counters, a
//               histogram for histograms (explicit buckets unless the reader
//               prefers exponential ones), the last value for gauges
//   kBase2ExponentialHistogram  base-2 exponential bucket histogram
enum class AggregationType : uint8_t
{
  kDrop                      = 0,
  kHistogram                 = 1,
  kLastValue                 = 2,
  kSum                       = 3,
  kDefault                   = 4,
  kBase2ExponentialHistogram = 5,
};

// Settings every aggregation takes: the stream's cardinality limit. A limit
// set here (SetCardinalityLimit with a value above 0) wins over the reader's
// limits; left unset, the reader's limit for the instrument kind applies and
// CardinalityLimit() reads back the SDK default of 2000.
class AggregationConfig
{
public:
  AggregationConfig() = default;
  explicit AggregationConfig(std::size_t cardinality_limit)
  {
    SetCardinalityLimit(cardinality_limit);
  }
  virtual ~AggregationConfig() = default;

  // 0 unsets the limit.
  void SetCardinalityLimit(std::size_t limit) noexcept { cardinality_limit_ = limit; }
  std::size_t CardinalityLimit() const noexcept
  {
    return cardinality_limit_ == 0 ? kDefaultCardinalityLimit : cardinality_limit_;
  }
  bool HasCardinalityLimit() const noexcept { return cardinality_limit_ != 0; }

private:
  std::size_t cardinality_limit_{0};
};

// Explicit bucket histogram. Bucket i holds values in
// (boundaries[i-1], boundaries[i]]; the SDK sorts the boundaries and drops
// duplicates and NaN (with one Warning line) before using them. An empty
// list gives one bucket holding everything.
class HistogramAggregationConfig : public AggregationConfig
{
public:
  // 0, 5, 10, 25, 50, 75, 100, 250, 500, 750, 1000, 2500, 5000, 7500, 10000.
  static const std::vector<double> &DefaultBoundaries();

  HistogramAggregationConfig() = default;
  HistogramAggregationConfig(std::vector<double> boundaries,
                             bool record_min_max,
                             std::size_t cardinality_limit = 0)
      : AggregationConfig(cardinality_limit),
        boundaries_(std::move(boundaries)),
        record_min_max_(record_min_max)
  {
  }

  std::vector<double> boundaries_{DefaultBoundaries()};
  bool record_min_max_{true};
};

// Base-2 exponential bucket histogram: at most `max_buckets_` buckets on each
// side of zero, starting at `max_scale_` and lowering the scale as the range
// of values grows. Values out of range are brought in: fewer than 2 buckets
// count as 2, a scale above 20 as 20 and below -10 as -10.
class Base2ExponentialHistogramAggregationConfig : public AggregationConfig
{
public:
  static constexpr std::size_t kDefaultMaxBuckets = 160;
  static constexpr int32_t kDefaultMaxScale       = 20;

  std::size_t max_buckets_{kDefaultMaxBuckets};
  int32_t max_scale_{kDefaultMaxScale};
  bool record_min_max_{true};
};
}  // namespace nerivant::inline v1::sdk::metrics
