/*
 * Turns SDK attribute values, attribute sets, resources, instrumentation scopes and timestamps
 * into ordered JSON, the pieces that the exporters and BatchJson combine into one line per batch.
 */
#include "nwp_json.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace nerivant::inline v1::exporter::nwp_file::detail
{
Json ValueJson(const sdk::common::OwnedAttributeValue &value)
{
  return nostd::visit(
      [](const auto &v) -> Json
      {
        using T = std::decay_t<decltype(v)>;
        // The bool-vector alternative is built by hand, one element at a time. Every other
        // alternative goes through Json's own constructor, so scalars become JSON scalars and
        // vectors become JSON arrays.
        if constexpr (std::is_same_v<T, std::vector<bool>>)
        {
          Json array = Json::array();
          for (bool b : v)
            array.push_back(b);
          return array;
        }
        else
        {
          return Json(v);
        }
      },
      value);
}

Json AttributesJson(const sdk::common::OrderedAttributes &attributes)
{
  Json out = Json::object();
  // Keys follow the given order. A repeated key overwrites the earlier value in its original
  // position.
  for (const auto &[key, value] : attributes)
    out[key] = ValueJson(value);
  return out;
}

Json AttributesJson(const sdk::common::AttributeMap &attributes)
{
  // Pointers to the entries are sorted instead of copies, so attribute values are never copied.
  // For example, service.name and host.cores are written with host.cores first.
  std::vector<const sdk::common::AttributeMap::value_type *> entries;
  entries.reserve(attributes.size());
  for (const auto &entry : attributes)
    entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto *a, const auto *b) { return a->first < b->first; });
  Json out = Json::object();
  for (const auto *entry : entries)
    out[entry->first] = ValueJson(entry->second);
  return out;
}

Json ResourceJson(const sdk::resource::Resource *resource)
{
  // Both keys are still written, so a reader sees the same shape with or without a resource.
  if (resource == nullptr)
    return Json{{"attributes", Json::object()}, {"schema_url", ""}};
  return Json{{"attributes", AttributesJson(resource->GetAttributes())},
              {"schema_url", resource->GetSchemaURL()}};
}

Json ScopeJson(const sdk::instrumentationscope::InstrumentationScope *scope)
{
  if (scope == nullptr)
    return Json{{"name", ""}, {"version", ""}, {"schema_url", ""}, {"attributes", Json::object()}};
  return Json{{"name", scope->GetName()},
              {"version", scope->GetVersion()},
              {"schema_url", scope->GetSchemaURL()},
              {"attributes", AttributesJson(scope->GetAttributes())}};
}

int64_t UnixNanos(std::chrono::system_clock::time_point time)
{
  // The epoch itself gives 0, and earlier times give negative values; the cast truncates toward
  // zero.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}
}  // namespace nerivant::inline v1::exporter::nwp_file::detail
