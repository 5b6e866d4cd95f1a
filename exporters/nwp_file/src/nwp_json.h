// The JSON pieces every nwp_file line shares: attribute values, resource,
// scope, times, and the grouping of a batch by resource and scope.
#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporter::nwp_file::detail
{
// Keys keep the order they are set in.
using Json = nlohmann::ordered_json;

// Scalars as JSON scalars, arrays as JSON arrays (bytes as numbers).
Json ValueJson(const sdk::common::OwnedAttributeValue &value);

// In the order given.
Json AttributesJson(const sdk::common::OrderedAttributes &attributes);
// Sorted by key, so equal sets read alike.
Json AttributesJson(const sdk::common::AttributeMap &attributes);

// {"attributes": {...}, "schema_url": "..."}; null resource: empty ones.
Json ResourceJson(const sdk::resource::Resource *resource);
// {"name", "version", "schema_url", "attributes"}; null scope: empty ones.
Json ScopeJson(const sdk::instrumentationscope::InstrumentationScope *scope);

// Nanoseconds since the Unix epoch; 0 for the epoch itself (unset).
int64_t UnixNanos(std::chrono::system_clock::time_point time);

// The records of a batch grouped by resource, then by scope, each group in
// the order of its first record: what a line of every signal is made of.
template <class Record>
struct ScopeGroup
{
  const sdk::instrumentationscope::InstrumentationScope *scope;
  std::vector<const Record *> records;
};
template <class Record>
struct ResourceGroup
{
  const sdk::resource::Resource *resource;
  std::vector<ScopeGroup<Record>> scopes;
};

template <class Record>
std::vector<ResourceGroup<Record>> GroupByResourceAndScope(
    const std::vector<const Record *> &records)
{
  std::vector<ResourceGroup<Record>> groups;
  for (const Record *record : records)
  {
    const auto *resource = record->GetResource();
    const auto *scope    = record->GetInstrumentationScope();
    auto group           = groups.begin();
    while (group != groups.end() && group->resource != resource)
      ++group;
    if (group == groups.end())
      group = groups.insert(groups.end(), ResourceGroup<Record>{resource, {}});
    auto inner = group->scopes.begin();
    while (inner != group->scopes.end() && inner->scope != scope)
      ++inner;
    if (inner == group->scopes.end())
      inner = group->scopes.insert(group->scopes.end(), ScopeGroup<Record>{scope, {}});
    inner->records.push_back(record);
  }
  return groups;
}

// One line of a span or log record batch: {"<resource_key>": [{"resource",
// "<scope_key>": [{"scope", "<records_key>": [...]}]}]}, each record made by
// `to_json`.
template <class Record, class ToJson>
Json BatchJson(const std::vector<const Record *> &records,
               const char *resource_key,
               const char *scope_key,
               const char *records_key,
               ToJson to_json)
{
  Json resources = Json::array();
  for (const auto &group : GroupByResourceAndScope(records))
  {
    Json scopes = Json::array();
    for (const auto &scope : group.scopes)
    {
      Json items = Json::array();
      for (const Record *record : scope.records)
        items.push_back(to_json(*record));
      scopes.push_back(Json{{"scope", ScopeJson(scope.scope)}, {records_key, std::move(items)}});
    }
    resources.push_back(
        Json{{"resource", ResourceJson(group.resource)}, {scope_key, std::move(scopes)}});
  }
  return Json{{resource_key, std::move(resources)}};
}
}  // namespace nerivant::inline v1::exporter::nwp_file::detail
