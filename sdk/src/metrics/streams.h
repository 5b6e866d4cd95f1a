// The metric streams of one instrument (one per matching view, or the
// default one) and the readers each of them serves.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "aggregation_resolution.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/metrics/meter_context.h"
#include "nerivant/sdk/metrics/metric_data.h"
#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/metrics/view.h"
#include "observable_storage.h"
#include "sync_storage.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// A reader as a collection or an instrument's creation sees it.
struct ReaderRef
{
  std::size_t index;
  const MetricReader *reader;
  const MetricFilter *filter;  // may be null
};

// What a view (or the default) asks of a stream, before any reader's
// preferences are known.
struct StreamDefinition
{
  InstrumentDescriptor stream;  // name and description as exported
  InstrumentType kind;
  InstrumentValueType value_type;
  AggregationType aggregation_type{AggregationType::kDefault};
  std::shared_ptr<const AggregationConfig> aggregation_config;
  std::shared_ptr<const AttributesProcessor> attributes_processor;

  // The definition of every view of `views` selecting `instrument` in
  // `scope`, or the default definition when none does.
  static std::vector<StreamDefinition> For(
      const ViewRegistry &views,
      const InstrumentDescriptor &instrument,
      const sdk::instrumentationscope::InstrumentationScope &scope);

  ResolvedAggregation ResolveFor(const MetricReader &reader) const;
  // The view's stream limit, else the reader's limit for this kind.
  std::size_t LimitFor(const MetricReader &reader, const ResolvedAggregation &resolved) const;
};

// What the streams of both kinds share: their definition, and working out a
// reader's aggregation and limit, with one Warning line per stream when the
// histogram boundaries needed correcting.
class StreamBase
{
public:
  explicit StreamBase(StreamDefinition definition) : definition_(std::move(definition)) {}

protected:
  struct ForReader
  {
    ResolvedAggregation resolved;
    std::size_t limit;
  };
  ForReader Resolve(const MetricReader &reader);

  const StreamDefinition definition_;

private:
  std::atomic<bool> boundaries_reported_{false};
};

// A synchronous stream: the readers that are there when its instrument is
// made share one storage per distinct aggregation (usually one for all of
// them). A reader added later gets storages of its own, so that it sees
// what is recorded from then on, with its own limit.
class SyncStream final : public StreamBase
{
public:
  using StreamBase::StreamBase;

  // Makes the stream serve those of `readers` it does not serve yet. True
  // when a storage was added, which changes what recording must reach.
  bool AddReaders(const std::vector<ReaderRef> &readers, TimePoint now);

  // Null when the reader is not served or its aggregation is drop.
  SyncStorageBase *StorageFor(std::size_t reader_index) const;
  bool Serves(std::size_t reader_index) const;
  void AppendStorages(std::vector<SyncStorageBase *> &storages) const;

private:
  struct Group
  {
    ResolvedAggregation resolved;
    std::unique_ptr<SyncStorageBase> storage;  // null for drop
    std::vector<std::size_t> readers;
  };

  mutable std::mutex mutex_;
  std::vector<Group> groups_;
};

// Everything behind the synchronous instruments of one identity: its
// streams and the storages a measurement goes to.
class SyncInstrumentState
{
public:
  SyncInstrumentState(const InstrumentDescriptor &instrument,
                      std::vector<StreamDefinition> definitions,
                      std::shared_ptr<const std::atomic<bool>> recording);

  const InstrumentDescriptor &Descriptor() const noexcept { return instrument_; }

  void AddReaders(const std::vector<ReaderRef> &readers, TimePoint now);

  // REQUIRES: the instrument's value type is int64 (RecordLong) or double.
  void RecordLong(int64_t value, const nerivant::common::KeyValueIterable *attributes) noexcept
  {
    if (recording_->load(std::memory_order_relaxed))
    {
      for (SyncStorageBase *storage : *targets_.load(std::memory_order_acquire))
      {
        storage->RecordLong(value, attributes);
      }
    }
  }
  void RecordDouble(double value, const nerivant::common::KeyValueIterable *attributes) noexcept
  {
    if (recording_->load(std::memory_order_relaxed))
    {
      for (SyncStorageBase *storage : *targets_.load(std::memory_order_acquire))
      {
        storage->RecordDouble(value, attributes);
      }
    }
  }

  // True the first time only: invalid measurements are reported once.
  bool FirstInvalidMeasurement() noexcept
  {
    return !warned_.exchange(true, std::memory_order_relaxed);
  }

  void Collect(const ReaderRef &reader,
               const sdk::instrumentationscope::InstrumentationScope &scope,
               TimePoint now,
               std::vector<MetricData> &out);

private:
  void PublishTargets();

  const InstrumentDescriptor instrument_;
  const std::shared_ptr<const std::atomic<bool>> recording_;
  std::vector<std::unique_ptr<SyncStream>> streams_;
  std::atomic<bool> warned_{false};

  // Published lists of storages: replaced, never changed, and kept until
  // the instrument dies, so a recording thread may still be walking an old
  // one.
  std::atomic<const std::vector<SyncStorageBase *> *> targets_{nullptr};
  std::mutex mutex_;
  std::vector<std::unique_ptr<const std::vector<SyncStorageBase *>>> target_versions_;
};

// An asynchronous stream: one storage per reader, made at its first
// collection.
template <class T>
class ObservableStream final : public StreamBase
{
public:
  using StreamBase::StreamBase;

  // Null when the reader's aggregation is drop.
  ObservableStorageBase<T> *StorageFor(const ReaderRef &reader, TimePoint now)
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &[index, storage] : storages_)
    {
      if (index == reader.index)
      {
        return storage.get();
      }
    }
    const ForReader wanted = Resolve(*reader.reader);
    auto made = WithAggregator(wanted.resolved, definition_.kind, definition_.value_type,
                               [&](auto aggregator) -> std::unique_ptr<ObservableStorageBase<T>>
                               {
                                 using Aggregator = decltype(aggregator);
                                 if constexpr (std::is_same_v<typename Aggregator::ValueType, T>)
                                 {
                                   return std::make_unique<ObservableStorage<Aggregator>>(
                                       definition_.stream, std::move(aggregator), wanted.limit,
                                       definition_.attributes_processor, now);
                                 }
                                 else
                                 {
                                   return nullptr;
                                 }
                               });
    storages_.emplace_back(reader.index, std::move(made));
    return storages_.back().second.get();
  }

private:
  std::mutex mutex_;
  std::vector<std::pair<std::size_t, std::unique_ptr<ObservableStorageBase<T>>>> storages_;
};

// Appends `data` to `out` unless the reader's filter refuses it.
inline void Deliver(const ReaderRef &reader,
                    const sdk::instrumentationscope::InstrumentationScope &scope,
                    MetricData &&data,
                    std::vector<MetricData> &out)
{
  if (reader.filter == nullptr || reader.filter->Accept(scope, data.instrument_descriptor))
  {
    out.push_back(std::move(data));
  }
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
