// The storage of one synchronous metric stream for the readers that share
// its aggregation: series found without a lock, and each reader's own
// temporality state.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "attribute_set.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/metric_data.h"
#include "series_index.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
using Clock     = std::chrono::system_clock;
using TimePoint = Clock::time_point;

// Gives a last-value accumulator the time of the collection that took it.
template <class Acc>
void StampSampleTime(Acc &acc, TimePoint now) noexcept
{
  if constexpr (requires { acc.sample_time; })
  {
    acc.sample_time = now;
  }
}

// Starts `out` as the metric of `stream` for one reader's collection at
// `now`: a delta covers the time since that reader's previous collection
// (`last`), a cumulative one the time since `start`. Returns whether it is
// a delta.
inline bool StartMetric(MetricData &out,
                        const InstrumentDescriptor &stream,
                        AggregationTemporality temporality,
                        TimePoint start,
                        TimePoint last,
                        TimePoint now)
{
  const bool delta          = temporality == AggregationTemporality::kDelta;
  out.instrument_descriptor = stream;
  out.aggregation_temporality =
      delta ? AggregationTemporality::kDelta : AggregationTemporality::kCumulative;
  out.start_time = delta ? last : start;
  out.end_time   = now;
  out.point_data_attributes.clear();
  return delta;
}

// Per-reader state of a stream: one slot per attribute set the reader has
// seen, at most `limit` of them (limit - 1 sets and an overflow slot).
// Cumulative readers keep every slot's total; delta readers export and clear
// what arrived since their last collection.
template <class Acc>
struct ReaderPoints
{
  struct Slot
  {
    const AttributeSet *attributes;
    Acc acc;
    bool has_data{false};
  };

  ReaderPoints(std::size_t reader_index, std::size_t reader_limit, TimePoint now)
      : reader(reader_index), limit(reader_limit == 0 ? 1 : reader_limit), start(now), last(now)
  {
  }

  // The slot of an attribute set whose ordinal is `ordinal`, assigned on
  // first sight.
  Slot &SlotFor(uint32_t ordinal, const AttributeSet &attributes, bool overflow)
  {
    if (ordinal >= target.size())
    {
      target.resize(ordinal + 1, 0);
    }
    uint32_t &assigned = target[ordinal];
    if (assigned == 0)
    {
      if (overflow || regular + 1 >= limit)
      {
        assigned = OverflowSlot();
      }
      else
      {
        slots.push_back(Slot{&attributes, Acc{}, false});
        ++regular;
        assigned = static_cast<uint32_t>(slots.size());
      }
    }
    return slots[assigned - 1];
  }

  uint32_t OverflowSlot()
  {
    if (overflow_slot == 0)
    {
      slots.push_back(Slot{&AttributeSet::Overflow(), Acc{}, false});
      overflow_slot = static_cast<uint32_t>(slots.size());
    }
    return overflow_slot;
  }

  std::size_t reader;
  std::size_t limit;
  TimePoint start;               // of cumulative points
  TimePoint last;                // end of the previous collection: start of delta points
  std::vector<uint32_t> target;  // series ordinal -> slot number (0: none yet)
  std::vector<Slot> slots;
  std::size_t regular{0};
  uint32_t overflow_slot{0};
};

class SyncStorageBase
{
public:
  virtual ~SyncStorageBase() = default;

  virtual void RecordLong(int64_t value,
                          const nerivant::common::KeyValueIterable *attributes) noexcept   = 0;
  virtual void RecordDouble(double value,
                            const nerivant::common::KeyValueIterable *attributes) noexcept = 0;

  // Whether the reader at `reader_index` is served by this storage.
  virtual bool Serves(std::size_t reader_index) const = 0;
  // From now on this storage also keeps state for that reader.
  virtual void AddReader(std::size_t reader_index, std::size_t limit, TimePoint now) = 0;

  // Moves what was recorded since the last collection (by any reader) into
  // every served reader's state, then fills `out` with that reader's points.
  // False when it has no point to export.
  virtual bool Collect(std::size_t reader_index,
                       AggregationTemporality temporality,
                       TimePoint now,
                       MetricData &out) = 0;
};

template <class Aggregator>
class SyncStorage final : public SyncStorageBase
{
public:
  using T   = typename Aggregator::ValueType;
  using Acc = typename Aggregator::Acc;

  SyncStorage(const InstrumentDescriptor &stream,
              Aggregator aggregator,
              std::size_t limit,
              std::shared_ptr<const AttributesProcessor> processor)
      : stream_(stream),
        aggregator_(std::move(aggregator)),
        processor_(std::move(processor)),
        series_(aggregator_, limit)
  {
  }

  void RecordLong(int64_t value,
                  const nerivant::common::KeyValueIterable *attributes) noexcept override
  {
    Record(static_cast<T>(value), attributes);
  }
  void RecordDouble(double value,
                    const nerivant::common::KeyValueIterable *attributes) noexcept override
  {
    Record(static_cast<T>(value), attributes);
  }

  bool Serves(std::size_t reader_index) const override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(reader_index) != nullptr;
  }

  void AddReader(std::size_t reader_index, std::size_t limit, TimePoint now) override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Find(reader_index) == nullptr)
    {
      readers_.emplace_back(reader_index, limit, now);
    }
  }

  bool Collect(std::size_t reader_index,
               AggregationTemporality temporality,
               TimePoint now,
               MetricData &out) override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ReaderPoints<Acc> *mine = Find(reader_index);
    if (mine == nullptr)
    {
      return false;
    }
    series_.ForEach(
        [&](typename SeriesIndex<Aggregator>::SeriesType &series)
        {
          Acc delta = aggregator_.MakeAcc();
          if (!aggregator_.TakeDelta(series.cell, delta))
          {
            return;
          }
          StampSampleTime(delta, now);
          for (ReaderPoints<Acc> &reader : readers_)
          {
            auto &slot = reader.SlotFor(series.ordinal, series.attributes, series.overflow);
            if (slot.has_data)
            {
              aggregator_.Merge(slot.acc, delta);
            }
            else
            {
              slot.acc      = delta;
              slot.has_data = true;
            }
          }
        });

    const bool delta = StartMetric(out, stream_, temporality, mine->start, mine->last, now);
    for (auto &slot : mine->slots)
    {
      if (slot.has_data)
      {
        out.point_data_attributes.push_back(PointDataAttributes{
            slot.attributes->ToPointAttributes(), aggregator_.ToPoint(slot.acc)});
        slot.has_data = !delta;
      }
    }
    mine->last = now;
    return !out.point_data_attributes.empty();
  }

private:
  void Record(T value, const nerivant::common::KeyValueIterable *attributes) noexcept
  {
    if (auto *series = series_.Find(attributes, processor_.get()))
    {
      aggregator_.Record(series->cell, value);
    }
  }

  ReaderPoints<Acc> *Find(std::size_t reader_index)
  {
    for (auto &reader : readers_)
    {
      if (reader.reader == reader_index)
      {
        return &reader;
      }
    }
    return nullptr;
  }
  const ReaderPoints<Acc> *Find(std::size_t reader_index) const
  {
    return const_cast<SyncStorage *>(this)->Find(reader_index);
  }

  const InstrumentDescriptor stream_;
  const Aggregator aggregator_;
  const std::shared_ptr<const AttributesProcessor> processor_;
  SeriesIndex<Aggregator> series_;

  mutable std::mutex mutex_;  // collections and reader state; never taken by Record
  std::vector<ReaderPoints<Acc>> readers_;
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
