/*
 * Merges resources and provides the default and empty resources as shared statics.
 */
#include "nerivant/sdk/resource/resource.h"

#include "nerivant/version.h"

namespace nerivant::inline v1::sdk::resource
{
// The other resource wins: its attributes overwrite equal keys, and its schema URL replaces this
// one unless it is empty. Merging {a:1, b:2} with {b:3} gives {a:1, b:3}.
Resource Resource::Merge(const Resource &other) const
{
  Resource merged(attributes_, other.schema_url_.empty() ? schema_url_ : other.schema_url_);
  for (const auto &[name, value] : other.attributes_)
  {
    merged.attributes_.insert_or_assign(name, value);
  }
  return merged;
}

const Resource &Resource::GetDefault()
{
  static const Resource kDefault(ResourceAttributes{
      {"service.name", "unknown_service"},
      {"telemetry.sdk.language", "cpp"},
      {"telemetry.sdk.name", "nerivant"},
      {"telemetry.sdk.version", NERIVANT_VERSION},
  });
  return kDefault;
}

const Resource &Resource::GetEmpty()
{
  static const Resource kEmpty;
  return kEmpty;
}
}  // namespace nerivant::inline v1::sdk::resource
