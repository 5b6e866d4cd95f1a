#pragma once

#include <string>

#include "nerivant/sdk/common/attribute_map.h"

namespace nerivant::inline v1::sdk::resource
{
using ResourceAttributes = sdk::common::AttributeMap;

// The entity producing telemetry: a set of attributes and an optional schema
// URL. A plain value; combining resources makes new ones.
class Resource
{
public:
  Resource() = default;
  explicit Resource(const ResourceAttributes &attributes) : attributes_(attributes) {}
  Resource(const ResourceAttributes &attributes, const std::string &schema_url)
      : attributes_(attributes), schema_url_(schema_url)
  {
  }

  // A new resource with the attributes of both. Where a name is on both
  // sides, `other`'s value wins; `other`'s schema URL wins unless it is empty.
  Resource Merge(const Resource &other) const;

  const ResourceAttributes &GetAttributes() const noexcept { return attributes_; }
  const std::string &GetSchemaURL() const noexcept { return schema_url_; }

  // The SDK's default resource: service.name "unknown_service" and the
  // telemetry.sdk.{language,name,version} of this library.
  static const Resource &GetDefault();
  static const Resource &GetEmpty();

private:
  ResourceAttributes attributes_;
  std::string schema_url_;
};
}  // namespace nerivant::inline v1::sdk::resource
