#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::sdk::common
{
// An attribute value that owns its strings and arrays. The alternative order
// is part of the ABI; new kinds are only appended.
using OwnedAttributeValue = nostd::variant<bool,
                                           int32_t,
                                           uint32_t,
                                           int64_t,
                                           double,
                                           std::string,
                                           std::vector<bool>,
                                           std::vector<int32_t>,
                                           std::vector<uint32_t>,
                                           std::vector<int64_t>,
                                           std::vector<double>,
                                           std::vector<std::string>,
                                           uint64_t,
                                           std::vector<uint64_t>,
                                           std::vector<uint8_t>>;

// Converts a non-owning API value into its owned counterpart, copying every
// string and array element, so the source may die right after the call.
OwnedAttributeValue ToOwnedAttributeValue(const nerivant::common::AttributeValue &value);

// An owned value against an API value: equal only for corresponding kinds in
// equal content. The same scalar type by value (doubles by IEEE equality), a
// string against a C string (never a null one) or a string view, a list
// against a span of the same element type (strings against string views).
// No numeric widening: an owned int64 5 never equals an API int32 5.
bool AttributeValueEquals(const OwnedAttributeValue &owned,
                          const nerivant::common::AttributeValue &value);

// Hashes that agree with AttributeValueEquals and with the owned variant's
// operator==: values equal under either hash alike, whichever variant holds
// them. Both are cheap and allocate nothing.
std::size_t HashAttributeValue(const OwnedAttributeValue &value);
std::size_t HashAttributeValue(const nerivant::common::AttributeValue &value);

// The three above throw bad_variant_access for a value holding no
// alternative (which only a failed assignment to an owned value leaves).

// Attribute name to owned value. Setting a name that exists replaces its value.
class AttributeMap : public std::unordered_map<std::string, OwnedAttributeValue>
{
public:
  AttributeMap() = default;
  explicit AttributeMap(const nerivant::common::KeyValueIterable &attributes);
  AttributeMap(
      std::initializer_list<std::pair<nostd::string_view, nerivant::common::AttributeValue>>
          attributes);

  void SetAttribute(nostd::string_view key, const nerivant::common::AttributeValue &value);
};
}  // namespace nerivant::inline v1::sdk::common
