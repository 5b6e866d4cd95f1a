// The storage of one asynchronous metric stream for one reader: what the
// callbacks observed at a collection, filtered, limited and turned into that
// reader's points.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "attribute_set.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/metric_data.h"
#include "sync_storage.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// One collection's observations: one value per attribute set.
template <class T>
using Observations = std::vector<std::pair<AttributeSet, T>>;

template <class T>
class ObservableStorageBase
{
public:
  virtual ~ObservableStorageBase() = default;
  // False when there is no point to export.
  virtual bool Collect(const Observations<T> &observations,
                       AggregationTemporality temporality,
                       TimePoint now,
                       MetricData &out) = 0;
};

// Attribute set -> accumulator, at most `limit` entries: limit - 1 sets and
// the overflow set, which takes every set beyond.
template <class Acc>
class LimitedPoints
{
public:
  explicit LimitedPoints(std::size_t limit) : limit_(limit == 0 ? 1 : limit) {}

  // The accumulator of `set` (or of the overflow set), made by `make` when
  // new; the bool tells whether it is new.
  template <class Make>
  std::pair<Acc *, bool> Get(const AttributeSet &set, Make &&make)
  {
    auto found = points_.find(set);
    if (found != points_.end())
    {
      return {&found->second, false};
    }
    if (regular_ + 1 >= limit_)
    {
      auto [overflow, inserted] = points_.try_emplace(AttributeSet::Overflow(), make());
      return {&overflow->second, inserted};
    }
    ++regular_;
    return {&points_.emplace(set, make()).first->second, true};
  }

  const Acc *Find(const AttributeSet &set) const
  {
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
  }

private:
  std::size_t limit_;
  std::size_t regular_{0};
  std::unordered_map<AttributeSet, Acc, AttributeSetHash> points_;
};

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
        kept_(limit)
  {
  }

  bool Collect(const Observations<T> &observations,
               AggregationTemporality temporality,
               TimePoint now,
               MetricData &out) override
  {
    // Filtering may fold several observed sets into one: sums add up, a last
    // value keeps one of them, histograms count each.
    LimitedPoints<Acc> round(limit_);
    const auto make = [this] { return aggregator_.MakeAcc(); };
    for (const auto &[observed, value] : observations)
    {
      Acc *acc = processor_ ? round.Get(AttributeSet(observed, *processor_), make).first
                            : round.Get(observed, make).first;
      aggregator_.RecordInto(*acc, value);
      StampSampleTime(*acc, now);
    }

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
        round.ForEach(
            [&](const AttributeSet &set, const Acc &acc)
            {
              const Acc *previous = kept_.Find(set);
              emit(set, previous != nullptr ? aggregator_.Diff(acc, *previous) : acc);
            });
      }
      else
      {
        round.ForEach(emit);
      }
      kept_ = std::move(round);
    }
    else if (delta || Aggregator::kLatest)
    {
      // Only what the callbacks observed this time.
      round.ForEach(emit);
    }
    else
    {
      // Each observation is a measurement: cumulative points add up rounds.
      round.ForEach(
          [&](const AttributeSet &set, const Acc &acc)
          {
            auto [total, is_new] = kept_.Get(set, [&acc] { return acc; });
            if (!is_new)
            {
              aggregator_.Merge(*total, acc);
            }
          });
      kept_.ForEach(emit);
    }
    last_ = now;
    return !out.point_data_attributes.empty();
  }

private:
  const InstrumentDescriptor stream_;
  const Aggregator aggregator_;
  const std::shared_ptr<const AttributesProcessor> processor_;
  const std::size_t limit_;
  const TimePoint start_;
  TimePoint last_;
  // Sums: the totals of the previous round; others: the cumulative points.
  LimitedPoints<Acc> kept_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
