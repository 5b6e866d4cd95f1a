#pragma once

// How an export request gathers its items: one resource entry per distinct
// resource, and within it one scope entry per distinct instrumentation scope,
// in the order they first turn up, so neither is repeated per item.

#include <cstddef>
#include <vector>

#include "nerivant/exporters/nwp/convert.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporters::nwp
{
// `Shape` names a signal's request and entry types and adds entries:
//   struct Shape {
//     using Request = ...; using ResourceEntry = ...; using ScopeEntry = ...;
//     static ResourceEntry *AddResource(Request *);
//     static ScopeEntry *AddScope(ResourceEntry *);
//   };
// Entries have `mutable_resource()` and `mutable_scope()`, as every nwp
// signal's do.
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

}  // namespace nerivant::inline v1::exporters::nwp
