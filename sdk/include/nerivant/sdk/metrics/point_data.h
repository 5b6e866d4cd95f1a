#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::sdk::metrics
{
// A measured or aggregated value, integer or floating point after the
// instrument's value type.
using ValueType = nostd::variant<int64_t, double>;

// The aggregated state of one attribute set at a collection, one struct per
// aggregation.

// Sum of counters and up-down counters.
struct SumPointData
{
  ValueType value{int64_t{0}};
  bool is_monotonic{true};
};

// Latest value of a gauge. `is_lastvalue_valid` is false until a first
// measurement arrived.
struct LastValuePointData
{
  ValueType value{int64_t{0}};
  bool is_lastvalue_valid{false};
  std::chrono::system_clock::time_point sample_time{};
};

// Explicit-bucket histogram: `counts` has one entry more than `boundaries`;
// bucket i holds values in (boundaries[i-1], boundaries[i]].
struct HistogramPointData
{
  std::vector<double> boundaries;
  std::vector<uint64_t> counts;
  ValueType sum{int64_t{0}};
  ValueType min{int64_t{0}};
  ValueType max{int64_t{0}};
  uint64_t count{0};
  bool record_min_max{true};
};

// One side (positive or negative values) of an exponential histogram:
// counts[i] is the bucket of index offset + i.
struct ExponentialHistogramBuckets
{
  int32_t offset{0};
  std::vector<uint64_t> counts;
};

// Base-2 exponential histogram: bucket index i at scale s covers
// (2^(i * 2^-s), 2^((i + 1) * 2^-s)]; values within `zero_threshold` of zero
// are counted in `zero_count`.
struct Base2ExponentialHistogramPointData
{
  uint64_t count{0};
  double sum{0.0};
  double min{0.0};
  double max{0.0};
  bool record_min_max{true};
  int32_t scale{0};
  std::size_t max_buckets{0};
  double zero_threshold{0.0};
  uint64_t zero_count{0};
  ExponentialHistogramBuckets positive_buckets;
  ExponentialHistogramBuckets negative_buckets;
};

// What a dropped stream exports: nothing.
struct DropPointData
{
};

using PointType = nostd::variant<SumPointData,
                                 HistogramPointData,
                                 Base2ExponentialHistogramPointData,
                                 LastValuePointData,
                                 DropPointData>;
}  // namespace nerivant::inline v1::sdk::metrics
