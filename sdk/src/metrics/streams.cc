/*
 * Turns the views that select an instrument into stream definitions, works out each reader's
 * aggregation and cardinality limit for a stream, and keeps the synchronous storages those readers
 * need. A synchronous stream puts the readers that join together and resolve to the same
 * aggregation into one group with one storage. The instrument state gathers the non-null storages
 * of all its streams into a published list that recording walks without a lock. Collection first
 * lets a reader the streams do not serve yet join, then exports that reader's points from each
 * stream's storage.
 */
#include "streams.h"

#include <algorithm>

#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
std::vector<StreamDefinition> StreamDefinition::For(
    const ViewRegistry &views,
    const InstrumentDescriptor &instrument,
    const sdk::instrumentationscope::InstrumentationScope &scope)
{
  std::vector<StreamDefinition> definitions;
  // Starts from the instrument as it is; a view replaces the name or description only when its own
  // is non-empty, but its aggregation, config and processor are copied as they are, null included.
  const auto spec_of = [&instrument](const View *view)
  {
    StreamDefinition definition;
    definition.stream     = instrument;
    definition.kind       = instrument.type;
    definition.value_type = instrument.value_type;
    if (view != nullptr)
    {
      if (!view->GetName().empty())
      {
        definition.stream.name = view->GetName();
      }
      if (!view->GetDescription().empty())
      {
        definition.stream.description = view->GetDescription();
      }
      definition.aggregation_type     = view->GetAggregationType();
      definition.aggregation_config   = view->GetAggregationConfig();
      definition.attributes_processor = view->GetAttributesProcessor();
    }
    return definition;
  };
  // Each view the registry passes to the callback gets a definition of its own, so one instrument
  // can feed several streams.
  views.FindViews(instrument, scope,
                  [&](const View &view)
                  {
                    definitions.push_back(spec_of(&view));
                    return true;
                  });
  // No view matched: one stream with the default aggregation and no attributes processor.
  if (definitions.empty())
  {
    definitions.push_back(spec_of(nullptr));
  }
  return definitions;
}

ResolvedAggregation StreamDefinition::ResolveFor(const MetricReader &reader) const
{
  return ResolveAggregation(aggregation_type, aggregation_config.get(), kind,
                            reader.GetDefaultAggregationType(kind));
}

std::size_t StreamDefinition::LimitFor(const MetricReader &reader,
                                       const ResolvedAggregation &resolved) const
{
  // A non-zero view limit wins; otherwise a reader limit of 0 counts as unset. Example: view 0 and
  // reader 500 gives 500; view 0 and reader 0 gives kDefaultCardinalityLimit.
  if (resolved.view_limit != 0)
  {
    return resolved.view_limit;
  }
  const std::size_t limit = reader.GetCardinalityLimits().ForInstrumentType(kind);
  return limit == 0 ? kDefaultCardinalityLimit : limit;
}

StreamBase::ForReader StreamBase::Resolve(const MetricReader &reader)
{
  ForReader wanted{definition_.ResolveFor(reader), 0};
  wanted.limit = definition_.LimitFor(reader, wanted.resolved);
  // The exchange lets only the first resolution that needed corrected boundaries log, however many
  // readers or calls follow.
  if (wanted.resolved.boundaries_corrected &&
      !boundaries_reported_.exchange(true, std::memory_order_relaxed))
  {
    NRVT_LOG_WARN("[Metrics] histogram boundaries of stream "
                  << definition_.stream.name
                  << " were not strictly increasing or held NaN; sorted, with duplicates "
                     "and NaN removed");
  }
  return wanted;
}

bool SyncStream::AddReaders(const std::vector<ReaderRef> &readers, TimePoint now)
{
  // Held across the whole join, so the check that a reader is already served and its addition to a
  // group cannot interleave with another AddReaders.
  std::lock_guard<std::mutex> lock(mutex_);
  const auto serves = [this](std::size_t index)
  {
    return std::any_of(groups_.begin(), groups_.end(),
                       [index](const Group &group) {
                         return std::find(group.readers.begin(), group.readers.end(), index) !=
                                group.readers.end();
                       });
  };

  // The new readers by resolution. Groups never take readers in later: a
  // storage holds only what its readers were there for, and is sized for
  // the largest limit among them.
  struct Joining
  {
    ResolvedAggregation resolved;
    std::vector<std::pair<const ReaderRef *, std::size_t>> readers;  // with their limits
  };
  std::vector<Joining> joining;
  for (const ReaderRef &reader : readers)
  {
    // A reader already in a group is skipped, so passing the same reader again adds nothing.
    if (serves(reader.index))
    {
      continue;
    }
    ForReader wanted = Resolve(*reader.reader);
    // Readers whose resolutions compare equal share a Joining. Example: two readers resolving to
    // the same histogram and one to a sum give two storages.
    auto same        = std::find_if(joining.begin(), joining.end(),
                                    [&](const Joining &j) { return j.resolved == wanted.resolved; });
    if (same == joining.end())
    {
      joining.push_back(Joining{std::move(wanted.resolved), {}});
      same = std::prev(joining.end());
    }
    same->readers.emplace_back(&reader, wanted.limit);
  }

  bool added_storage = false;
  for (Joining &join : joining)
  {
    // The shared storage is sized for the largest limit, while each reader still gets its own
    // limit through AddReader.
    std::size_t storage_limit = 0;
    for (const auto &entry : join.readers)
    {
      storage_limit = std::max(storage_limit, entry.second);
    }
    auto storage  = WithAggregator(join.resolved, definition_.kind, definition_.value_type,
                                   [&](auto aggregator) -> std::unique_ptr<SyncStorageBase>
                                   {
                                    return std::make_unique<SyncStorage<decltype(aggregator)>>(
                                        definition_.stream, std::move(aggregator), storage_limit,
                                        definition_.attributes_processor);
                                  });
    added_storage = added_storage || storage != nullptr;
    // The group is kept even when the storage is null (drop), so its readers count as served and
    // are not resolved again at every collection.
    Group group{join.resolved, std::move(storage), {}};
    for (const auto &[reader, limit] : join.readers)
    {
      group.readers.push_back(reader->index);
      if (group.storage)
      {
        group.storage->AddReader(reader->index, limit, now);
      }
    }
    groups_.push_back(std::move(group));
  }
  // True only when a non-null storage was made, so joins that resolve to drop alone do not
  // republish targets.
  return added_storage;
}

SyncStorageBase *SyncStream::StorageFor(std::size_t reader_index) const
{
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Group &group : groups_)
  {
    if (std::find(group.readers.begin(), group.readers.end(), reader_index) != group.readers.end())
    {
      return group.storage.get();
    }
  }
  return nullptr;
}

bool SyncStream::Serves(std::size_t reader_index) const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(groups_.begin(), groups_.end(),
                     [reader_index](const Group &group)
                     {
                       return std::find(group.readers.begin(), group.readers.end(), reader_index) !=
                              group.readers.end();
                     });
}

void SyncStream::AppendStorages(std::vector<SyncStorageBase *> &storages) const
{
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Group &group : groups_)
  {
    if (group.storage)
    {
      storages.push_back(group.storage.get());
    }
  }
}

SyncInstrumentState::SyncInstrumentState(const InstrumentDescriptor &instrument,
                                         std::vector<StreamDefinition> definitions,
                                         std::shared_ptr<const std::atomic<bool>> recording)
    : instrument_(instrument), recording_(std::move(recording))
{
  for (StreamDefinition &definition : definitions)
  {
    streams_.push_back(std::make_unique<SyncStream>(std::move(definition)));
  }
  // Published even with no readers yet, so targets_ is never null when RecordLong or RecordDouble
  // dereferences it.
  PublishTargets();
}

void SyncInstrumentState::AddReaders(const std::vector<ReaderRef> &readers, TimePoint now)
{
  bool changed = false;
  for (auto &stream : streams_)
  {
    // AddReaders comes before the `||` so that no stream is skipped once an earlier one returned
    // true.
    changed = stream->AddReaders(readers, now) || changed;
  }
  if (changed)
  {
    PublishTargets();
  }
}

void SyncInstrumentState::PublishTargets()
{
  // A new list is built and stored each time; the old ones stay in target_versions_ because a
  // recording thread may still be walking one.
  std::lock_guard<std::mutex> lock(mutex_);
  auto targets = std::make_unique<std::vector<SyncStorageBase *>>();
  for (const auto &stream : streams_)
  {
    stream->AppendStorages(*targets);
  }
  targets_.store(targets.get(), std::memory_order_release);
  target_versions_.push_back(std::move(targets));
}

void SyncInstrumentState::Collect(const ReaderRef &reader,
                                  const sdk::instrumentationscope::InstrumentationScope &scope,
                                  TimePoint now,
                                  std::vector<MetricData> &out)
{
  // A reader registered after this instrument was made joins at its first
  // collection and sees what is recorded from then on.
  if (std::any_of(streams_.begin(), streams_.end(),
                  [&reader](const auto &stream) { return !stream->Serves(reader.index); }))
  {
    // The reader joins every stream that does not serve it; the returned storages start at `now`,
    // so earlier measurements are not in them.
    AddReaders({reader}, now);
  }
  for (const auto &stream : streams_)
  {
    // Null for a drop aggregation, so that stream exports nothing to this reader.
    if (SyncStorageBase *storage = stream->StorageFor(reader.index))
    {
      MetricData data;
      // The reader's filter is applied only in Deliver, after Collect has already moved the
      // recorded data into every served reader's state.
      if (storage->Collect(reader.index, reader.reader->GetAggregationTemporality(instrument_.type),
                           now, data))
      {
        Deliver(reader, scope, std::move(data), out);
      }
    }
  }
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
