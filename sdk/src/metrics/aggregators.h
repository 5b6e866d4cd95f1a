// The aggregations of metric streams. Each aggregator has a Cell, the
// per-series state that recording threads update concurrently, and an
// accumulator (Acc), a plain value that collections take out of a cell and
// that readers merge and export:
//   Record(cell, v)        from any thread, never blocking for long
//   TakeDelta(cell, acc)   moves what was recorded since the last call into
//                          `acc`; false when nothing was
//   RecordInto(acc, v)     records into a plain accumulator (observations)
//   Merge(into, delta)     adds a later delta to an accumulator
//   ToPoint(acc)           the exported point
// For observable instruments: kPrecomputed aggregators (sums) treat an
// observation as the running total rather than as one measurement and offer
// Diff(current, previous); kLatest ones (last value) export what the last
// callbacks observed, nothing older.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "base2_exponential_histogram.h"
#include "nerivant/sdk/metrics/point_data.h"
#include "spin_lock.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// a + b and a - b, except that integers stop at their type's limits instead
// of overflowing: a running total that cannot be held is better reported at
// the limit than wrapped to the other sign.
template <class T>
T SaturatingAdd(T a, T b) noexcept
{
  if constexpr (std::is_integral_v<T>)
  {
    T result;
    if (__builtin_add_overflow(a, b, &result))
    {
      return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return result;
  }
  else
  {
    return a + b;
  }
}
template <class T>
T SaturatingSub(T a, T b) noexcept
{
  if constexpr (std::is_integral_v<T>)
  {
    T result;
    if (__builtin_sub_overflow(a, b, &result))
    {
      return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return result;
  }
  else
  {
    return a - b;
  }
}

template <class T>
class SumAggregator
{
public:
  using ValueType                    = T;
  static constexpr bool kPrecomputed = true;
  static constexpr bool kLatest      = false;

  struct Cell
  {
    explicit Cell(const SumAggregator &) noexcept {}
    std::atomic<T> value{0};
    std::atomic<bool> touched{false};
  };
  struct Acc
  {
    T value{0};
  };

  explicit SumAggregator(bool monotonic) noexcept : monotonic_(monotonic) {}

  Acc MakeAcc() const { return Acc{}; }

  void Record(Cell &cell, T value) const noexcept
  {
    // Acquire pairs with TakeDelta: an addition that lands after a take sees
    // `touched` already cleared, so it is never left unreported.
    const T before = cell.value.fetch_add(value, std::memory_order_acq_rel);
    if constexpr (std::is_integral_v<T>)
    {
      T after;
      if (__builtin_add_overflow(before, value, &after)) [[unlikely]]
      {
        Saturate(cell, value);
      }
    }
    if (!cell.touched.load(std::memory_order_relaxed))
    {
      cell.touched.store(true, std::memory_order_relaxed);
    }
  }

  bool TakeDelta(Cell &cell, Acc &out) const noexcept
  {
    if (!cell.touched.exchange(false, std::memory_order_acq_rel))
    {
      return false;
    }
    out.value = cell.value.exchange(0, std::memory_order_acq_rel);
    return true;
  }

  void RecordInto(Acc &acc, T value) const noexcept { acc.value = SaturatingAdd(acc.value, value); }
  void Merge(Acc &into, const Acc &delta) const noexcept
  {
    into.value = SaturatingAdd(into.value, delta.value);
  }
  Acc Diff(const Acc &current, const Acc &previous) const noexcept
  {
    return Acc{SaturatingSub(current.value, previous.value)};
  }

  PointType ToPoint(const Acc &acc) const { return SumPointData{ValueType(acc.value), monotonic_}; }

private:
  // The addition of `value` wrapped the cell around: undone, then redone
  // stopping at the limit. Only sums near the limits of the type get here.
  static void Saturate(Cell &cell, T value) noexcept
  {
    cell.value.fetch_sub(value, std::memory_order_relaxed);
    T current = cell.value.load(std::memory_order_relaxed);
    while (!cell.value.compare_exchange_weak(current, SaturatingAdd(current, value),
                                             std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
  }

  bool monotonic_;
};

template <class T>
class LastValueAggregator
{
public:
  using ValueType                    = T;
  static constexpr bool kPrecomputed = false;
  static constexpr bool kLatest      = true;

  struct Cell
  {
    explicit Cell(const LastValueAggregator &) noexcept {}
    std::atomic<T> value{0};
    std::atomic<bool> fresh{false};
  };
  struct Acc
  {
    T value{0};
    std::chrono::system_clock::time_point sample_time{};
  };

  Acc MakeAcc() const { return Acc{}; }

  void Record(Cell &cell, T value) const noexcept
  {
    cell.value.store(value, std::memory_order_relaxed);
    cell.fresh.store(true, std::memory_order_release);
  }

  bool TakeDelta(Cell &cell, Acc &out) const noexcept
  {
    if (!cell.fresh.exchange(false, std::memory_order_acquire))
    {
      return false;
    }
    out.value = cell.value.load(std::memory_order_relaxed);
    return true;
  }

  void RecordInto(Acc &acc, T value) const noexcept { acc.value = value; }
  void Merge(Acc &into, const Acc &delta) const noexcept { into = delta; }

  PointType ToPoint(const Acc &acc) const
  {
    return LastValuePointData{ValueType(acc.value), true, acc.sample_time};
  }
};

template <class T>
class HistogramAggregator
{
public:
  using ValueType                    = T;
  static constexpr bool kPrecomputed = false;
  static constexpr bool kLatest      = false;

  struct Acc
  {
    std::vector<uint64_t> counts;
    T sum{0};
    T min{std::numeric_limits<T>::max()};
    T max{std::numeric_limits<T>::lowest()};
    uint64_t count{0};
  };
  struct Cell
  {
    explicit Cell(const HistogramAggregator &aggregator) : state(aggregator.MakeAcc()) {}
    SpinLock lock;
    Acc state;
  };

  // REQUIRES: `boundaries` sorted, without duplicates or NaN.
  HistogramAggregator(std::shared_ptr<const std::vector<double>> boundaries, bool record_min_max)
      : boundaries_(std::move(boundaries)), record_min_max_(record_min_max)
  {
  }

  Acc MakeAcc() const
  {
    Acc acc;
    acc.counts.assign(boundaries_->size() + 1, 0);
    return acc;
  }

  void Record(Cell &cell, T value) const noexcept
  {
    if (!IsRecordable(value))
    {
      return;
    }
    const std::size_t bucket = BucketOf(value);
    cell.lock.lock();
    Add(cell.state, bucket, value);
    cell.lock.unlock();
  }

  bool TakeDelta(Cell &cell, Acc &out) const noexcept
  {
    // `out` comes sized from MakeAcc: nothing is allocated under the lock.
    cell.lock.lock();
    if (cell.state.count == 0)
    {
      cell.lock.unlock();
      return false;
    }
    std::copy(cell.state.counts.begin(), cell.state.counts.end(), out.counts.begin());
    std::fill(cell.state.counts.begin(), cell.state.counts.end(), 0);
    out.sum          = cell.state.sum;
    out.min          = cell.state.min;
    out.max          = cell.state.max;
    out.count        = cell.state.count;
    cell.state.sum   = 0;
    cell.state.min   = std::numeric_limits<T>::max();
    cell.state.max   = std::numeric_limits<T>::lowest();
    cell.state.count = 0;
    cell.lock.unlock();
    return true;
  }

  void RecordInto(Acc &acc, T value) const noexcept
  {
    if (IsRecordable(value))
    {
      Add(acc, BucketOf(value), value);
    }
  }

  void Merge(Acc &into, const Acc &delta) const noexcept
  {
    for (std::size_t i = 0; i < into.counts.size() && i < delta.counts.size(); ++i)
    {
      into.counts[i] += delta.counts[i];
    }
    into.sum = SaturatingAdd(into.sum, delta.sum);
    into.min = std::min(into.min, delta.min);
    into.max = std::max(into.max, delta.max);
    into.count += delta.count;
  }

  PointType ToPoint(const Acc &acc) const
  {
    HistogramPointData point;
    point.boundaries     = *boundaries_;
    point.counts         = acc.counts;
    point.sum            = ValueType(acc.sum);
    point.min            = ValueType(record_min_max_ && acc.count > 0 ? acc.min : T{0});
    point.max            = ValueType(record_min_max_ && acc.count > 0 ? acc.max : T{0});
    point.count          = acc.count;
    point.record_min_max = record_min_max_;
    return point;
  }

private:
  // NaN and infinities have no bucket worth the name and would poison the
  // sum: they are dropped.
  static bool IsRecordable(T value) noexcept
  {
    if constexpr (std::is_floating_point_v<T>)
    {
      return std::isfinite(value);
    }
    else
    {
      return true;
    }
  }

  std::size_t BucketOf(T value) const noexcept
  {
    // The first boundary >= value: bucket i is (boundaries[i-1], boundaries[i]].
    return static_cast<std::size_t>(
        std::lower_bound(boundaries_->begin(), boundaries_->end(), static_cast<double>(value)) -
        boundaries_->begin());
  }

  static void Add(Acc &acc, std::size_t bucket, T value) noexcept
  {
    ++acc.counts[bucket];
    acc.sum = SaturatingAdd(acc.sum, value);
    acc.min = std::min(acc.min, value);
    acc.max = std::max(acc.max, value);
    ++acc.count;
  }

  std::shared_ptr<const std::vector<double>> boundaries_;
  bool record_min_max_;
};

template <class T>
class Base2ExponentialAggregator
{
public:
  using ValueType                    = T;
  static constexpr bool kPrecomputed = false;
  static constexpr bool kLatest      = false;

  using Acc = Base2ExponentialHistogram;
  struct Cell
  {
    explicit Cell(const Base2ExponentialAggregator &aggregator) : state(aggregator.MakeAcc()) {}
    SpinLock lock;
    Acc state;
  };

  Base2ExponentialAggregator(std::size_t max_buckets, int32_t max_scale, bool record_min_max)
      : max_buckets_(max_buckets), max_scale_(max_scale), record_min_max_(record_min_max)
  {
  }

  Acc MakeAcc() const { return Acc(max_buckets_, max_scale_); }

  void Record(Cell &cell, T value) const noexcept
  {
    const auto v = static_cast<double>(value);
    if (!std::isfinite(v))
    {
      return;
    }
    cell.lock.lock();
    try
    {
      cell.state.Record(v);
    }
    catch (...)
    {
      // Out of memory while widening the buckets: this measurement is lost.
    }
    cell.lock.unlock();
  }

  bool TakeDelta(Cell &cell, Acc &out) const noexcept
  {
    cell.lock.lock();
    bool taken = false;
    if (cell.state.Count() != 0)
    {
      try
      {
        out   = cell.state;  // keeps the cell's bucket memory for reuse
        taken = true;
        cell.state.Reset();
      }
      catch (...)
      {
        // Out of memory: the measurements stay for the next collection.
      }
    }
    cell.lock.unlock();
    return taken;
  }

  void RecordInto(Acc &acc, T value) const
  {
    const auto v = static_cast<double>(value);
    if (std::isfinite(v))
    {
      acc.Record(v);
    }
  }
  void Merge(Acc &into, const Acc &delta) const { into.Merge(delta); }

  PointType ToPoint(const Acc &acc) const { return acc.ToPoint(record_min_max_); }

private:
  std::size_t max_buckets_;
  int32_t max_scale_;
  bool record_min_max_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
