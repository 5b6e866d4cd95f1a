// The state of a base-2 exponential bucket histogram, independent of any
// locking: recording, merging and downscaling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "nerivant/sdk/metrics/point_data.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// At scale s, bucket i holds the values in (2^(i / 2^s), 2^((i + 1) / 2^s)],
// so an exact power of two is the upper bound of its bucket. Each side of
// zero keeps at most `max_buckets` consecutive buckets; when a value falls
// outside that window the scale drops (every bucket merges with its
// neighbour) until it fits. Zero goes to the zero bucket.
class Base2ExponentialHistogram
{
public:
  static constexpr int32_t kMinScale = -10;
  static constexpr int32_t kMaxScale = 20;

  // Out-of-range arguments are brought in: fewer than 2 buckets count as 2,
  // the scale is clamped to [kMinScale, kMaxScale].
  Base2ExponentialHistogram(std::size_t max_buckets, int32_t max_scale);
  // 160 buckets from scale 20, the defaults of the configuration.
  Base2ExponentialHistogram() : Base2ExponentialHistogram(160, kMaxScale) {}

  // REQUIRES: `value` finite.
  void Record(double value);
  void Merge(const Base2ExponentialHistogram &other);
  // Empty again at the maximum scale; bucket memory is kept for reuse.
  void Reset() noexcept;

  uint64_t Count() const noexcept { return count_; }
  int32_t Scale() const noexcept { return scale_; }
  Base2ExponentialHistogramPointData ToPoint(bool record_min_max) const;

  // The bucket of `value` (> 0, finite) at `scale`.
  static int32_t MapToIndex(double value, int32_t scale) noexcept;

private:
  struct Buckets
  {
    bool Empty() const noexcept { return counts.empty(); }
    int64_t Low() const noexcept { return offset; }
    int64_t High() const noexcept { return offset + static_cast<int64_t>(counts.size()) - 1; }
    void Add(int32_t index, uint64_t count);
    void Downscale(int32_t by);

    int32_t offset{0};
    std::vector<uint64_t> counts;  // counts[i] is bucket offset + i
  };

  // How far below `scale_` the scale must go for buckets [low, high] at
  // scale_ to fit.
  int32_t ChangeToFit(int64_t low, int64_t high) const noexcept;
  void Downscale(int32_t by);

  std::size_t max_buckets_;
  int32_t max_scale_;
  int32_t scale_;
  uint64_t count_{0};
  uint64_t zero_count_{0};
  double sum_{0.0};
  double min_{std::numeric_limits<double>::infinity()};
  double max_{-std::numeric_limits<double>::infinity()};
  Buckets positive_;
  Buckets negative_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
