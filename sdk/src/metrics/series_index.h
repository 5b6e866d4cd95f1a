// The series of one metric stream, found by attribute set without a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "attribute_set.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/sdk/metrics/attributes_processor.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// One attribute set of a stream with the aggregator's cell for it.
template <class Cell>
struct Series
{
  template <class Aggregator>
  Series(AttributeSet set, uint32_t number, bool is_overflow, const Aggregator &aggregator)
      : attributes(std::move(set)), ordinal(number), overflow(is_overflow), cell(aggregator)
  {
  }

  const AttributeSet attributes;
  // 0, 1, 2 ... in order of creation: readers index their state by it.
  const uint32_t ordinal;
  const bool overflow;
  Series *next{nullptr};  // the series created before this one
  Cell cell;
};

// Maps attribute sets to series, at most `limit` of them: limit - 1 sets of
// their own, then one overflow series (attribute nerivant.metric.overflow =
// true) for every further set, so each measurement lands in exactly one
// series and memory stays bounded whatever the number of distinct sets.
//
// Finding an existing series takes no lock and allocates nothing: an open
// addressing table of atomic pointers, replaced (never changed in place
// except to fill an empty slot) as it grows. A new set takes the mutex.
// Replaced tables stay until the index dies, so a reader still probing one
// is safe; growth doubles, so they hold less than the current one.
// Series are never removed: a series pointer stays valid as long as the
// index.
template <class Aggregator>
class SeriesIndex
{
public:
  using Cell       = typename Aggregator::Cell;
  using SeriesType = Series<Cell>;

  SeriesIndex(const Aggregator &aggregator, std::size_t limit)
      : aggregator_(aggregator), limit_(limit == 0 ? 1 : limit)
  {
    tables_.push_back(std::make_unique<Table>(kInitialCapacity));
    table_.store(tables_.back().get(), std::memory_order_release);
  }
  ~SeriesIndex()
  {
    for (SeriesType *series = head_.load(std::memory_order_acquire); series != nullptr;)
    {
      SeriesType *next = series->next;
      delete series;
      series = next;
    }
  }
  SeriesIndex(const SeriesIndex &)            = delete;
  SeriesIndex &operator=(const SeriesIndex &) = delete;

  // The series of the attributes `processor` keeps of `attributes` (null:
  // none). Null only when memory for a new series ran out.
  SeriesType *Find(const nerivant::common::KeyValueIterable *attributes,
                   const AttributesProcessor *processor) noexcept
  {
    if (attributes == nullptr || attributes->size() == 0)
    {
      SeriesType *empty = empty_.load(std::memory_order_acquire);
      return empty != nullptr ? empty : FindSlow(nullptr, processor);
    }
    // The first series found, tried first: the commonest case is one call
    // site recording one set again and again, where one comparison then
    // replaces hashing and probing. It is never replaced, so recording
    // threads do not fight over it.
    SeriesType *hint = hint_.load(std::memory_order_acquire);
    if (hint != nullptr && hint->attributes.Matches(*attributes, processor))
    {
      return hint;
    }
    const AttributesDigest digest = Digest(*attributes, processor);
    if (digest.kept == 0)
    {
      if (SeriesType *empty = empty_.load(std::memory_order_acquire))
      {
        return empty;
      }
    }
    SeriesType *series =
        Probe(*table_.load(std::memory_order_acquire), digest.hash, *attributes, processor);
    if (series != nullptr)
    {
      if (hint == nullptr)
      {
        hint_.store(series, std::memory_order_release);
      }
      return series;
    }
    // Full: a set not found is new unless a repeated key hid it. The probe
    // above may have seen a table that was replaced, or a slot filled, just
    // before the stream filled up; once full, nothing more is inserted, so
    // one probe of the current table is final.
    if (full_.load(std::memory_order_acquire) && !HasRepeatedKey(*attributes, processor))
    {
      series = Probe(*table_.load(std::memory_order_acquire), digest.hash, *attributes, processor);
      return series != nullptr ? series : overflow_;
    }
    return FindSlow(attributes, processor);
  }

  // Calls `visit` on every series, newest first. Series created meanwhile
  // may or may not be visited.
  template <class Visit>
  void ForEach(Visit &&visit) const
  {
    for (SeriesType *series = head_.load(std::memory_order_acquire); series != nullptr;
         series             = series->next)
    {
      visit(*series);
    }
  }

  std::size_t Limit() const noexcept { return limit_; }

private:
  static constexpr std::size_t kInitialCapacity = 8;

  struct Table
  {
    explicit Table(std::size_t capacity)
        : mask(capacity - 1), slots(std::make_unique<std::atomic<SeriesType *>[]>(capacity))
    {
    }
    std::size_t Capacity() const noexcept { return mask + 1; }

    const std::size_t mask;
    const std::unique_ptr<std::atomic<SeriesType *>[]> slots;
  };

  static SeriesType *Probe(const Table &table,
                           std::size_t hash,
                           const nerivant::common::KeyValueIterable &attributes,
                           const AttributesProcessor *processor) noexcept
  {
    for (std::size_t i = hash & table.mask;; i = (i + 1) & table.mask)
    {
      SeriesType *series = table.slots[i].load(std::memory_order_acquire);
      if (series == nullptr)
      {
        return nullptr;
      }
      if (series->attributes.Hash() == hash && series->attributes.Matches(attributes, processor))
      {
        return series;
      }
    }
  }

  SeriesType *FindSlow(const nerivant::common::KeyValueIterable *attributes,
                       const AttributesProcessor *processor) noexcept
  {
    try
    {
      AttributeSet set =
          attributes == nullptr ? AttributeSet() : AttributeSet(*attributes, processor);
      std::lock_guard<std::mutex> lock(mutex_);
      Table *table = table_.load(std::memory_order_relaxed);
      for (std::size_t i = set.Hash() & table->mask;; i = (i + 1) & table->mask)
      {
        SeriesType *series = table->slots[i].load(std::memory_order_relaxed);
        if (series == nullptr)
        {
          break;
        }
        if (series->attributes == set)
        {
          return series;
        }
      }
      if (regular_ + 1 >= limit_)
      {
        return MakeOverflow();
      }
      if ((regular_ + 1) * 2 > table->Capacity())
      {
        table = Grow(*table);
      }
      auto *series = new SeriesType(std::move(set), next_ordinal_, false, aggregator_);
      ++next_ordinal_;
      Place(*table, series, std::memory_order_release);
      Link(series);
      ++regular_;
      if (series->attributes.size() == 0)
      {
        empty_.store(series, std::memory_order_release);
      }
      if (regular_ + 1 >= limit_)
      {
        MakeOverflow();
      }
      return series;
    }
    catch (...)
    {
      return nullptr;  // out of memory: the measurement is dropped
    }
  }

  // REQUIRES: mutex_ held.
  SeriesType *MakeOverflow()
  {
    if (overflow_ == nullptr)
    {
      overflow_ = new SeriesType(AttributeSet::Overflow(), next_ordinal_, true, aggregator_);
      ++next_ordinal_;
      Link(overflow_);
      full_.store(true, std::memory_order_release);
    }
    return overflow_;
  }

  // REQUIRES: mutex_ held. Publishes a table twice the size holding every
  // regular series.
  Table *Grow(const Table &old)
  {
    auto bigger = std::make_unique<Table>(old.Capacity() * 2);
    for (SeriesType *series = head_.load(std::memory_order_relaxed); series != nullptr;
         series             = series->next)
    {
      if (!series->overflow)
      {
        Place(*bigger, series, std::memory_order_relaxed);
      }
    }
    Table *table = bigger.get();
    tables_.push_back(std::move(bigger));
    table_.store(table, std::memory_order_release);
    return table;
  }

  static void Place(Table &table, SeriesType *series, std::memory_order order) noexcept
  {
    std::size_t i = series->attributes.Hash() & table.mask;
    while (table.slots[i].load(std::memory_order_relaxed) != nullptr)
    {
      i = (i + 1) & table.mask;
    }
    table.slots[i].store(series, order);
  }

  void Link(SeriesType *series) noexcept
  {
    series->next = head_.load(std::memory_order_relaxed);
    head_.store(series, std::memory_order_release);
  }

  const Aggregator &aggregator_;
  const std::size_t limit_;

  std::atomic<Table *> table_{nullptr};
  std::atomic<SeriesType *> head_{nullptr};
  std::atomic<SeriesType *> empty_{nullptr};
  std::atomic<SeriesType *> hint_{nullptr};
  std::atomic<bool> full_{false};
  // Set before full_ and never changed afterwards.
  SeriesType *overflow_{nullptr};

  std::mutex mutex_;
  std::vector<std::unique_ptr<Table>> tables_;  // the current one last
  std::size_t regular_{0};
  uint32_t next_ordinal_{0};
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
