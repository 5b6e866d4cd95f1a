#pragma once

// What the in-memory span and log record exporters share: the store of
// exported records, which owns copies of their resources and scopes, and
// the exporting side that fills it.

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "nerivant/nostd/span.h"
#include "nerivant/sdk/common/export_result.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporter::memory::detail
{
// Records of type `Data` (SpanData, LogRecordData), oldest first. Shared
// between the exporters, which add, and the test, which reads; every
// operation is thread-safe. The store owns copies of the resources and
// scopes of its records, so they stay readable after the provider that made
// them is gone, for as long as the store lives.
template <class Data>
class RecordStore
{
public:
  // Copies of the records collected so far.
  std::vector<Data> Get() const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Data> copies;
    copies.reserve(records_.size());
    for (const auto &record : records_)
    {
      copies.push_back(*record);
    }
    return copies;
  }

  // The records collected so far, which leave the store.
  std::vector<Data> Take()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Data> taken;
    taken.reserve(records_.size());
    for (auto &record : records_)
    {
      taken.push_back(std::move(*record));
    }
    records_.clear();
    return taken;
  }

  void Clear()
  {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
  }

  std::size_t Size() const
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
  }

  // `record`'s resource and scope must already point at copies the store
  // owns (Keep).
  void Add(std::unique_ptr<Data> record)
  {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(std::move(record));
  }

  // Every copy handed out stays until the store goes: records taken or
  // copied out of the store still point at them.
  const sdk::resource::Resource *Keep(const sdk::resource::Resource &resource)
  {
    auto copy = std::make_unique<sdk::resource::Resource>(resource);
    std::lock_guard<std::mutex> lock(mutex_);
    resources_.push_back(std::move(copy));
    return resources_.back().get();
  }
  const sdk::instrumentationscope::InstrumentationScope *Keep(
      const sdk::instrumentationscope::InstrumentationScope &scope)
  {
    auto copy = sdk::instrumentationscope::InstrumentationScope::Create(
        scope.GetName(), scope.GetVersion(), scope.GetSchemaURL(), scope.GetAttributes());
    std::lock_guard<std::mutex> lock(mutex_);
    scopes_.push_back(std::move(copy));
    return scopes_.back().get();
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Data>> records_;
  std::vector<std::unique_ptr<sdk::resource::Resource>> resources_;
  std::vector<std::unique_ptr<sdk::instrumentationscope::InstrumentationScope>> scopes_;
};

// The exporting side: adds every record of type `Data` it is given to its
// store (a RecordStore<Data>), rebound to the store's copies of its resource
// and scope. After Shutdown, Export fails and adds nothing.
template <class Store, class Data>
class StoreWriter
{
public:
  explicit StoreWriter(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  const std::shared_ptr<Store> &store() const noexcept { return store_; }

  template <class Recordable>
  sdk::common::ExportResult Export(const nostd::span<std::unique_ptr<Recordable>> &records) noexcept
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutdown_)
    {
      return sdk::common::ExportResult::kFailure;
    }
    try
    {
      for (auto &record : records)
      {
        auto *data = dynamic_cast<Data *>(record.get());
        if (data == nullptr)
        {
          continue;
        }
        if (const auto *resource = data->GetResource())
        {
          data->SetResource(*CopyOf(resource));
        }
        if (const auto *scope = data->GetInstrumentationScope())
        {
          data->SetInstrumentationScope(*CopyOf(scope));
        }
        record.release();
        store_->Add(std::unique_ptr<Data>(data));
      }
      return sdk::common::ExportResult::kSuccess;
    }
    catch (...)
    {
      return sdk::common::ExportResult::kFailure;
    }
  }

  bool ForceFlush() noexcept
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return !shutdown_;
  }

  bool Shutdown() noexcept
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shutdown_ = true;
    return true;
  }

private:
  // The store's copy of `original`, made at its first sight. An address is
  // stable while this writer lives, because the provider that feeds it owns
  // both its exporter and the originals; a store shared with later
  // providers cannot be keyed that way.
  template <class T>
  const T *CopyOf(const T *original)
  {
    for (const auto &[from, to] : copies_)
    {
      if (from == original)
      {
        return static_cast<const T *>(to);
      }
    }
    const T *copy = store_->Keep(*original);
    copies_.emplace_back(original, copy);
    return copy;
  }

  std::shared_ptr<Store> store_;
  std::mutex mutex_;
  bool shutdown_ = false;
  std::vector<std::pair<const void *, const void *>> copies_;
};

// A builder for the registry slot of `Interface`, which builds from
// `Model`: every exporter it makes (an `Exporter` constructed from the
// store) collects into the same store.
template <class Interface, class Model, class Exporter, class Store>
class InMemoryBuilder final : public Interface
{
public:
  explicit InMemoryBuilder(std::shared_ptr<Store> store) : store_(std::move(store)) {}

  auto Build(const Model *) const
      -> decltype(std::declval<const Interface &>().Build(nullptr)) override
  {
    return std::make_unique<Exporter>(store_);
  }

  static std::unique_ptr<Interface> Make(std::shared_ptr<Store> store)
  {
    return std::make_unique<InMemoryBuilder>(std::move(store));
  }

private:
  std::shared_ptr<Store> store_;
};
}  // namespace nerivant::inline v1::exporter::memory::detail
