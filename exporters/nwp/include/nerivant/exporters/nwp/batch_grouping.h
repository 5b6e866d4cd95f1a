#pragma once

// How an export request gathers its items: one resource entry per distinct
// resource, and within it one scope entry per distinct instrumentation scope,
// in the order they first turn up, so neither is repeated per item.

#include <google/protobuf/arena.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "nerivant/exporters/nwp/convert.h"
#include "nerivant/nostd/span.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporters::nwp
{
// The memory a span or log record kept in wire form starts with (see
// SpanRecordable): room for a record with a few attributes, while the whole
// record stays within the sizes allocators serve from per-thread caches.
inline constexpr std::size_t kRecordBlockSize = 896;

// Arena options for a record's arena whose first block is `block`.
inline google::protobuf::ArenaOptions RecordArenaOptions(char *block) noexcept
{
  google::protobuf::ArenaOptions options;
  options.initial_block      = block;
  options.initial_block_size = kRecordBlockSize;
  return options;
}

// `Shape` names a signal's request and entry types and adds entries:
//   struct Shape {
//     using Request = ...; using ResourceEntry = ...; using ScopeEntry = ...;
//     static ResourceEntry *AddResource(Request *);
//     static ScopeEntry *AddScope(ResourceEntry *);
//   };
// Entries have `mutable_resource()` and `mutable_scope()`, as every nwp
// signal's do. Signals whose records are kept in wire form (see
// LentRequest) add the record kind and how an entry takes one:
//     using Kind = ...;  // with resource() and scope()
//     static void Lend(ScopeEntry *, Kind *);
//
// Items of one provider share the resource and scope objects, so objects
// are told apart by address first; a new address is compared by value, so
// that equal resources or scopes (of two providers, say) still share an
// entry. A null resource or scope leaves the entry's field unset.
template <class Shape>
class BatchGrouping
{
public:
  using Request       = typename Shape::Request;
  using ResourceEntry = typename Shape::ResourceEntry;
  using ScopeEntry    = typename Shape::ScopeEntry;

  // REQUIRES: `request` outlives this and gets no entries from elsewhere.
  explicit BatchGrouping(Request *request) : request_(request) {}

  // The scope entry to add an item of `resource` and `scope` to.
  ScopeEntry *EntryFor(const sdk::resource::Resource *resource,
                       const sdk::instrumentationscope::InstrumentationScope *scope)
  {
    if (last_ < seen_.size() && seen_[last_].resource == resource && seen_[last_].scope == scope)
    {
      return seen_[last_].entry;
    }
    for (last_ = 0; last_ < seen_.size(); ++last_)
    {
      if (seen_[last_].resource == resource && seen_[last_].scope == scope)
      {
        return seen_[last_].entry;
      }
    }
    ResourceGroup &group = GroupOf(resource);
    ScopeEntry *entry    = ScopeEntryOf(&group, scope);
    seen_.push_back(Seen{resource, scope, entry});
    last_ = seen_.size() - 1;
    return entry;
  }

private:
  struct ScopeGroup
  {
    const sdk::instrumentationscope::InstrumentationScope *scope;
    ScopeEntry *entry;
  };
  struct ResourceGroup
  {
    const sdk::resource::Resource *resource;
    ResourceEntry *entry;
    std::vector<ScopeGroup> scopes;
  };
  // A pair of addresses met before, and where its items go.
  struct Seen
  {
    const sdk::resource::Resource *resource;
    const sdk::instrumentationscope::InstrumentationScope *scope;
    ScopeEntry *entry;
  };

  static bool Same(const sdk::resource::Resource *a, const sdk::resource::Resource *b)
  {
    return a == b || (a != nullptr && b != nullptr && a->GetSchemaURL() == b->GetSchemaURL() &&
                      a->GetAttributes() == b->GetAttributes());
  }
  static bool Same(const sdk::instrumentationscope::InstrumentationScope *a,
                   const sdk::instrumentationscope::InstrumentationScope *b)
  {
    return a == b || (a != nullptr && b != nullptr && *a == *b);
  }

  ResourceGroup &GroupOf(const sdk::resource::Resource *resource)
  {
    for (ResourceGroup &group : groups_)
    {
      if (Same(group.resource, resource))
      {
        return group;
      }
    }
    ResourceEntry *entry = Shape::AddResource(request_);
    if (resource != nullptr)
    {
      SetResource(*resource, entry->mutable_resource());
    }
    groups_.push_back(ResourceGroup{resource, entry, {}});
    return groups_.back();
  }

  ScopeEntry *ScopeEntryOf(ResourceGroup *group,
                           const sdk::instrumentationscope::InstrumentationScope *scope)
  {
    for (const ScopeGroup &known : group->scopes)
    {
      if (Same(known.scope, scope))
      {
        return known.entry;
      }
    }
    ScopeEntry *entry = Shape::AddScope(group->entry);
    if (scope != nullptr)
    {
      SetScope(*scope, entry->mutable_scope());
    }
    group->scopes.push_back(ScopeGroup{scope, entry});
    return entry;
  }

  Request *request_;
  std::vector<ResourceGroup> groups_;
  std::vector<Seen> seen_;
  std::size_t last_{0};
};

// The export request of one batch of records kept in wire form. Their
// messages are lent, not copied: the request is valid while the records live
// and are left unchanged. Records of another kind than Shape::Kind are left
// out (and not counted).
template <class Shape>
class LentRequest
{
public:
  template <class Record>
  explicit LentRequest(const nostd::span<std::unique_ptr<Record>> &records)
      : request_(google::protobuf::Arena::CreateMessage<typename Shape::Request>(&arena_))
  {
    BatchGrouping<Shape> grouping(request_);
    for (const std::unique_ptr<Record> &record : records)
    {
      if (auto *item = dynamic_cast<typename Shape::Kind *>(record.get()))
      {
        Shape::Lend(grouping.EntryFor(item->resource(), item->scope()), item);
        ++count_;
      }
    }
  }
  LentRequest(const LentRequest &)            = delete;
  LentRequest &operator=(const LentRequest &) = delete;

  const typename Shape::Request &request() const noexcept { return *request_; }
  // How many records it holds.
  std::uint64_t count() const noexcept { return count_; }

private:
  // Owns the request and its resource and scope entries, freed at once
  // without running destructors: the lent messages are never freed here.
  google::protobuf::Arena arena_;
  typename Shape::Request *request_;
  std::uint64_t count_{0};
};
}  // namespace nerivant::inline v1::exporters::nwp
