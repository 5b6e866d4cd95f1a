/*
 * Keeps a base-2 exponential histogram as a zero count plus two bucket windows, one for positive
 * values and one for negative values. Record maps a nonzero value's magnitude to a bucket index at
 * the current scale. If the window with that index would need more than max_buckets_ entries,
 * ChangeToFit finds how many halvings are needed, and Downscale applies them to both sides before
 * Buckets::Add stores the count. Merge first lowers both histograms to a scale at which each
 * side's combined window fits, then adds the other's shifted buckets. The scale only ever
 * decreases until Reset restores max_scale_.
 */
#include "base2_exponential_histogram.h"

#include <algorithm>
#include <cmath>

namespace nerivant::inline v1::sdk::metrics::detail
{
// At least 2 buckets are needed for ChangeToFit to end: with 1, the window [-1, 0] never narrows
// because -1 >> n stays -1, while any window reaches width 2 or less after enough shifts.
Base2ExponentialHistogram::Base2ExponentialHistogram(std::size_t max_buckets, int32_t max_scale)
    : max_buckets_(std::max<std::size_t>(max_buckets, 2)),
      max_scale_(std::clamp(max_scale, kMinScale, kMaxScale)),
      scale_(max_scale_)
{
}

int32_t Base2ExponentialHistogram::MapToIndex(double value, int32_t scale) noexcept
{
  int exponent            = 0;
  // frexp yields a mantissa in [0.5, 1), so for 8 it gives 0.5 with exponent 4, and for 5 it gives
  // 0.625 with exponent 3.
  const double mantissa   = std::frexp(value, &exponent);  // value = mantissa * 2^exponent
  const bool power_of_two = mantissa == 0.5;               // value = 2^(exponent - 1)
  if (scale <= 0)
  {
    // At scale 0 bucket i is (2^i, 2^(i+1)]; lower scales merge 2^-scale of
    // them, which an arithmetic shift does exactly.
    const int32_t index = power_of_two ? exponent - 2 : exponent - 1;
    // The right shift floors, so it is also right for negative indices. At scale -1, index 2
    // becomes 1, the bucket (4, 16], and index -1 stays -1.
    return index >> -scale;
  }
  // Worked case at scale 1, value 3: frexp gives 0.75 and exponent 2, so octave = 2. The fraction
  // 1.5 has log2 of about 0.585, and times 2 that is about 1.17. Its ceiling is 2, so the index is
  // 2 + 2 - 1 = 3, the bucket (2^1.5, 2^2].
  const int32_t per_octave = int32_t{1} << scale;  // buckets between two powers of two
  const int32_t octave     = (exponent - 1) * per_octave;
  if (power_of_two)
  {
    // For example, 4 at scale 1 has exponent 3, so octave = 4 and the index is 3, the bucket whose
    // upper bound is 4.
    return octave - 1;
  }
  // value = fraction * 2^(exponent - 1) with fraction in (1, 2): the octave
  // comes exactly from the exponent; only the place of the fraction within
  // it needs a logarithm.
  const double fraction = 2.0 * mantissa;
  const double scaled   = std::log2(fraction) * per_octave;
  const double nearest  = std::round(scaled);
  // Far enough from a whole number that rounding error in log2 cannot move the value across a
  // bucket bound, so the ceiling can be trusted.
  if (std::fabs(scaled - nearest) > 1e-6)
  {
    return octave + static_cast<int32_t>(std::ceil(scaled)) - 1;
  }
  // Within the error of log2 of a bound: the bound itself decides, computed
  // with more precision than a double carries. A value equal to a bound
  // belongs to the bucket it closes.
  const long double bound = std::exp2l(static_cast<long double>(nearest) / per_octave);
  // The bound lies at nearest buckets into the octave. A fraction at or below it falls in the
  // bucket just below that bound.
  return octave + static_cast<int32_t>(nearest) - (fraction <= bound ? 1 : 0);
}

// Grows the window as needed and sets no limit on its width. Callers keep it within max_buckets_
// by downscaling first.
void Base2ExponentialHistogram::Buckets::Add(int32_t index, uint64_t count)
{
  if (counts.empty())
  {
    // The first count fixes the window's start; offset is not read while counts is empty.
    offset = index;
    counts.push_back(count);
    return;
  }
  if (index < offset)
  {
    // Prepending shifts every existing count up by offset - index places, so their absolute
    // indices stay the same.
    counts.insert(counts.begin(), static_cast<std::size_t>(offset - index), 0);
    offset = index;
  }
  else if (index > High())
  {
    counts.resize(static_cast<std::size_t>(index - offset) + 1, 0);
  }
  counts[static_cast<std::size_t>(index - offset)] += count;
}

void Base2ExponentialHistogram::Buckets::Downscale(int32_t by)
{
  if (by <= 0 || counts.empty())
  {
    return;
  }
  // Worked case: offset 5 with buckets 5..8, shifted by 1, gives new_offset 2. Buckets 5, 6, 7 and
  // 8 land on relative slots 0, 1, 1 and 2.
  const int32_t new_offset = offset >> by;
  // Bucket i moves to ((offset + i) >> by) - new_offset, never past i, so one
  // forward pass merges in place.
  for (std::size_t i = 0; i < counts.size(); ++i)
  {
    const auto target =
        static_cast<std::size_t>(((offset + static_cast<int32_t>(i)) >> by) - new_offset);
    if (target != i)
    {
      counts[target] += counts[i];
      counts[i] = 0;
    }
  }
  // High() must still use the old offset, so offset is only updated after the resize. The resize
  // drops the tail slots emptied by the merge.
  const int32_t new_high = static_cast<int32_t>(High()) >> by;
  counts.resize(static_cast<std::size_t>(new_high - new_offset) + 1);
  offset = new_offset;
}

// Worked case: with low 0, high 200 and 160 buckets, change 0 needs 201 buckets, too many, while
// change 1 needs 101. The 64-bit math keeps the width from overflowing.
int32_t Base2ExponentialHistogram::ChangeToFit(int64_t low, int64_t high) const noexcept
{
  int32_t change = 0;
  while ((high >> change) - (low >> change) + 1 > static_cast<int64_t>(max_buckets_))
  {
    ++change;
  }
  return change;
}

void Base2ExponentialHistogram::Downscale(int32_t by)
{
  if (by <= 0)
  {
    return;
  }
  // Both sides shift by the same amount so that they keep sharing the single scale_.
  positive_.Downscale(by);
  negative_.Downscale(by);
  scale_ -= by;
}

void Base2ExponentialHistogram::Record(double value)
{
  // Count, sum, min and max include zero values, which still count although they are not bucketed.
  ++count_;
  sum_ += value;
  min_ = std::min(min_, value);
  max_ = std::max(max_, value);
  if (value == 0.0)
  {
    ++zero_count_;
    return;
  }
  Buckets &buckets = value > 0 ? positive_ : negative_;
  // Negative values are bucketed by their magnitude on the negative side.
  int32_t index    = MapToIndex(std::fabs(value), scale_);
  // An empty side needs no check: one bucket always fits, since max_buckets_ is at least 2.
  if (!buckets.Empty())
  {
    const int32_t change = ChangeToFit(std::min<int64_t>(buckets.Low(), index),
                                       std::max<int64_t>(buckets.High(), index));
    Downscale(change);
    // The new index is shifted by the same amount as the buckets, so it lands in the right merged
    // bucket.
    index >>= change;
  }
  buckets.Add(index, 1);
}

void Base2ExponentialHistogram::Merge(const Base2ExponentialHistogram &other)
{
  // An empty other histogram changes nothing, not even the scale.
  if (other.count_ == 0)
  {
    return;
  }
  // First a common scale, then lower still until both sides' combined
  // windows fit.
  int32_t target             = std::min(scale_, other.scale_);
  const auto combined_change = [&](const Buckets &mine, const Buckets &theirs)
  {
    if (theirs.Empty())
    {
      return 0;
    }
    const int32_t my_shift    = scale_ - target;
    const int32_t their_shift = other.scale_ - target;
    int64_t low               = theirs.Low() >> their_shift;
    int64_t high              = theirs.High() >> their_shift;
    if (!mine.Empty())
    {
      low  = std::min(low, mine.Low() >> my_shift);
      high = std::max(high, mine.High() >> my_shift);
    }
    int32_t change = 0;
    while ((high >> change) - (low >> change) + 1 > static_cast<int64_t>(max_buckets_))
    {
      ++change;
    }
    return change;
  };
  // The side that needs more halvings decides, because both sides of one histogram share a scale.
  target -= std::max(combined_change(positive_, other.positive_),
                     combined_change(negative_, other.negative_));
  Downscale(scale_ - target);
  // The other's scale is never below target, so this shift is never negative.
  const int32_t shift = other.scale_ - target;
  const auto add_all  = [shift](Buckets &into, const Buckets &from)
  {
    for (std::size_t i = 0; i < from.counts.size(); ++i)
    {
      // Zero entries add nothing, so they are skipped.
      if (from.counts[i] != 0)
      {
        into.Add((from.offset + static_cast<int32_t>(i)) >> shift, from.counts[i]);
      }
    }
  };
  add_all(positive_, other.positive_);
  add_all(negative_, other.negative_);
  count_ += other.count_;
  zero_count_ += other.zero_count_;
  sum_ += other.sum_;
  min_ = std::min(min_, other.min_);
  max_ = std::max(max_, other.max_);
}

void Base2ExponentialHistogram::Reset() noexcept
{
  // Clearing the vectors keeps their capacity. The infinities are the starting values for the
  // running min and max.
  scale_      = max_scale_;
  count_      = 0;
  zero_count_ = 0;
  sum_        = 0.0;
  min_        = std::numeric_limits<double>::infinity();
  max_        = -std::numeric_limits<double>::infinity();
  positive_.counts.clear();
  negative_.counts.clear();
  positive_.offset = 0;
  negative_.offset = 0;
}

Base2ExponentialHistogramPointData Base2ExponentialHistogram::ToPoint(bool record_min_max) const
{
  Base2ExponentialHistogramPointData point;
  point.count                   = count_;
  point.sum                     = sum_;
  point.record_min_max          = record_min_max;
  // Min and max are reported as 0 when they are not wanted or when nothing has been recorded, in
  // which case they would still be infinite.
  point.min                     = record_min_max && count_ > 0 ? min_ : 0.0;
  point.max                     = record_min_max && count_ > 0 ? max_ : 0.0;
  point.scale                   = scale_;
  point.max_buckets             = max_buckets_;
  // Only exact zeros go to the zero bucket, so the reported threshold is 0.
  point.zero_threshold          = 0.0;
  point.zero_count              = zero_count_;
  point.positive_buckets.offset = positive_.offset;
  point.positive_buckets.counts = positive_.counts;
  point.negative_buckets.offset = negative_.offset;
  point.negative_buckets.counts = negative_.counts;
  return point;
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
