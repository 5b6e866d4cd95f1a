#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/common/attribute_map.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
// Identity of the library that produces telemetry: a name, a version and a
// schema URL (both empty when absent) and a set of attributes.
//
// Name, version and schema URL are fixed at construction; only SetAttribute
// changes a scope. The hash covers the three strings and not the attributes,
// so scopes that differ only in attributes share a bucket and are told apart
// by operator==. Readers may run concurrently; SetAttribute must not run
// concurrently with anything else on the same scope.
class InstrumentationScope
{
public:
  // Takes the attribute map over; the caller's map is left empty.
  static std::unique_ptr<InstrumentationScope> Create(nostd::string_view name,
                                                      nostd::string_view version             = "",
                                                      nostd::string_view schema_url          = "",
                                                      sdk::common::AttributeMap &&attributes = {});

  // Copies the attribute map; the caller's map is left as it was.
  static std::unique_ptr<InstrumentationScope> Create(nostd::string_view name,
                                                      nostd::string_view version,
                                                      nostd::string_view schema_url,
                                                      const sdk::common::AttributeMap &attributes);

  InstrumentationScope(nostd::string_view name,
                       nostd::string_view version,
                       nostd::string_view schema_url,
                       sdk::common::AttributeMap &&attributes);

  // Hash of name, version and schema URL concatenated, computed once.
  std::size_t HashCode() const noexcept { return hash_code_; }

  const std::string &GetName() const noexcept { return name_; }
  const std::string &GetVersion() const noexcept { return version_; }
  const std::string &GetSchemaURL() const noexcept { return schema_url_; }
  const sdk::common::AttributeMap &GetAttributes() const noexcept { return attributes_; }

  // Byte-wise equal strings and the same attributes, each of the same
  // alternative and equal in value: no numeric widening, doubles by IEEE
  // equality (so a NaN attribute makes a scope unequal even to itself).
  bool operator==(const InstrumentationScope &other) const noexcept;

  // Compares with a scope given only as its parts. A null `attributes` stands
  // for no attributes. An owned value equals an API value only of the
  // corresponding kind: the same scalar type, a string against a C string or
  // a string view, a list against a span of the same element type (strings
  // against string views). Throws bad_variant_access when a value holds no
  // alternative.
  bool equal(nostd::string_view name,
             nostd::string_view version,
             nostd::string_view schema_url,
             const nerivant::common::KeyValueIterable *attributes) const;

  // Stores an owned copy of `value` under `key`, replacing an earlier value of
  // that name whatever its type. The hash does not change. Cannot report a
  // failure: running out of memory here ends the process.
  void SetAttribute(nostd::string_view key, const nerivant::common::AttributeValue &value) noexcept;

private:
  std::string name_;
  std::string version_;
  std::string schema_url_;
  sdk::common::AttributeMap attributes_;
  std::size_t hash_code_;
};
}  // namespace nerivant::inline v1::sdk::instrumentationscope
