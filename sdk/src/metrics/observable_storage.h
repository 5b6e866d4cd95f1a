// The storage of one asynchronous metric stream for one reader: what the
// callbacks observe during a collection, filtered, limited as it arrives and
// turned into that reader's points.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "attribute_set.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/metric_data.h"
#include "sync_storage.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// One collection of an observable stream for one reader: StartRound with
// the collection's time, then Observe for every observation the callbacks
// make, then FinishRound, which fills `out` with the reader's points and
// returns false when there are none. Calls for one storage never overlap.
template <class T>
class ObservableStorageBase
{
public:
  virtual ~ObservableStorageBase()                            = default;
  virtual void StartRound(TimePoint now)                      = 0;
  virtual void Observe(const AttributeSet &observed, T value) = 0;
  virtual bool FinishRound(AggregationTemporality temporality, TimePoint now, MetricData &out) = 0;
};

// Attribute set -> accumulator, at most `limit` entries: limit - 1 sets of
// their own and the overflow set, which takes every set beyond.
template <class Acc>
class LimitedPoints
{
public:
  struct Entry
  {
    Acc *acc;
    bool is_new;
    bool overflow;
  };

  explicit LimitedPoints(std::size_t limit) : limit_(limit == 0 ? 1 : limit) {}

  // Keeps room for `count` sets that Get will bring as `reserved`, however
  // many other sets come first.
  void Reserve(std::size_t count) noexcept { reserved_ = count; }

  // The accumulator of `set`, made by `make` when new: its own when it has
  // one already, when room was kept for it or when room is left; otherwise
  // the overflow set's.
  template <class Make>
  Entry Get(const AttributeSet &set, bool reserved, Make &&make)
  {
    auto found = points_.find(set);
    if (found != points_.end())
    {
      return {&found->second, false, false};
    }
    if (reserved && reserved_ > 0)
    {
      --reserved_;
    }
    else if (points_.size() + reserved_ + 1 >= limit_)
    {
      const bool is_new = !overflow_.has_value();
      if (is_new)
      {
        overflow_.emplace(make());
      }
      return {&*overflow_, is_new, true};
    }
    return {&points_.emplace(set, make()).first->second, true, false};
  }

  // Whether `set` has an accumulator of its own.
  bool Holds(const AttributeSet &set) const { return points_.find(set) != points_.end(); }
  std::size_t Regular() const noexcept { return points_.size(); }

  const Acc *Find(const AttributeSet &set) const
  {
    if (set == AttributeSet::Overflow())
    {
      return overflow_ ? &*overflow_ : nullptr;
    }
    const auto found = points_.find(set);
    return found == points_.end() ? nullptr : &found->second;
  }

  template <class Visit>
  void ForEach(Visit &&visit) const
  {
    for (const auto &[set, acc] : points_)
    {
      visit(set, acc);
    }
    if (overflow_)
    {
      visit(AttributeSet::Overflow(), *overflow_);
    }
  }

private:
  std::size_t limit_;
  std::size_t reserved_{0};
  std::unordered_map<AttributeSet, Acc, AttributeSetHash> points_;
  std::optional<Acc> overflow_;
};

// Which sets have a series of their own is decided as observations arrive,
// and sets that had one at the previous collection keep it: room is kept for
// them before any new set is let in. So a set does not move between its own
// series and the overflow series from one collection to the next, which
// would show its whole running total as growth of the series it moved to.
// Memory stays bounded by the limit however many sets one round observes.
//
// Within one round, the observations that land in one point combine as the
// aggregation combines measurements (sums add, a last value keeps the
// latest, a histogram counts each): those of the overflow point, and those
// of the sets an attribute filter folds into one. A set with a point of its
// own observed again in the same round is replaced by the later value.
template <class Aggregator>
class ObservableStorage final : public ObservableStorageBase<typename Aggregator::ValueType>
{
public:
  using T   = typename Aggregator::ValueType;
  using Acc = typename Aggregator::Acc;

  ObservableStorage(const InstrumentDescriptor &stream,
                    Aggregator aggregator,
                    std::size_t limit,
                    std::shared_ptr<const AttributesProcessor> processor,
                    TimePoint now)
      : stream_(stream),
        aggregator_(std::move(aggregator)),
        processor_(std::move(processor)),
        limit_(limit),
        start_(now),
        last_(now),
        round_(limit),
        kept_(limit)
  {
  }

  void StartRound(TimePoint now) override
  {
    round_ = LimitedPoints<Acc>(limit_);
    round_.Reserve(kept_.Regular());
    round_time_ = now;
  }

  void Observe(const AttributeSet &observed, T value) override
  {
    if (processor_)
    {
      Add(AttributeSet(observed, *processor_), value, true);
    }
    else
    {
      Add(observed, value, false);
    }
  }

  bool FinishRound(AggregationTemporality temporality, TimePoint now, MetricData &out) override
  {
    const bool delta = StartMetric(out, stream_, temporality, start_, last_, now);
    const auto emit  = [&](const AttributeSet &set, const Acc &acc)
    {
      out.point_data_attributes.push_back(
          PointDataAttributes{set.ToPointAttributes(), aggregator_.ToPoint(acc)});
    };

    if constexpr (Aggregator::kPrecomputed)
    {
      // Observations are running totals: a cumulative point is the total
      // itself, a delta point its growth since this reader's last look.
      if (delta)
      {
        round_.ForEach(
            [&](const AttributeSet &set, const Acc &acc)
            {
              const Acc *previous = kept_.Find(set);
              emit(set, previous != nullptr ? aggregator_.Diff(acc, *previous) : acc);
            });
      }
      else
      {
        round_.ForEach(emit);
      }
      kept_ = std::move(round_);
    }
    else if (delta || Aggregator::kLatest)
    {
      // Only what the callbacks observed this time; the round is kept for
      // which sets it held.
      round_.ForEach(emit);
      kept_ = std::move(round_);
    }
    else
    {
      // Each observation is a measurement: cumulative points add up rounds.
      // Room for every set the round let in is left in `kept_`, which held
      // the round's reserved sets already.
      round_.ForEach(
          [&](const AttributeSet &set, const Acc &acc)
          {
            auto entry = kept_.Get(set, false, [&acc] { return acc; });
            if (!entry.is_new)
            {
              aggregator_.Merge(*entry.acc, acc);
            }
          });
      kept_.ForEach(emit);
    }
    round_ = LimitedPoints<Acc>(limit_);
    last_  = now;
    return !out.point_data_attributes.empty();
  }

private:
  void Add(const AttributeSet &set, T value, bool folded)
  {
    auto entry = round_.Get(set, kept_.Holds(set), [this] { return aggregator_.MakeAcc(); });
    if (!entry.is_new && !entry.overflow && !folded)
    {
      *entry.acc = aggregator_.MakeAcc();  // the later observation of the set replaces it
    }
    aggregator_.RecordInto(*entry.acc, value);
    StampSampleTime(*entry.acc, round_time_);
  }

  const InstrumentDescriptor stream_;
  const Aggregator aggregator_;
  const std::shared_ptr<const AttributesProcessor> processor_;
  const std::size_t limit_;
  const TimePoint start_;
  TimePoint last_;
  // The current round's points and time.
  LimitedPoints<Acc> round_;
  TimePoint round_time_;
  // Sums: the totals of the previous round; cumulative histograms: the
  // cumulative points; others: the previous round. Its sets are the ones
  // that keep their own series.
  LimitedPoints<Acc> kept_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
