#pragma once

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

// The same, built in place in `target` (whatever it held before): no
// temporary to copy short strings through.
void AssignOwnedAttributeValue(OwnedAttributeValue &target,
                               const nerivant::common::AttributeValue &value);

// Attributes in the order their keys were first set: what a record keeps
// when the order it was given matters to readers and exporters. Setting a
// key again (SetOrderedAttribute) replaces its value in place.
using OrderedAttributes = std::vector<std::pair<std::string, OwnedAttributeValue>>;

// Sets `key` to `value` in `attributes`: replaced in place when present,
// appended otherwise.
void SetOrderedAttribute(OrderedAttributes &attributes,
                         nostd::string_view key,
                         const nerivant::common::AttributeValue &value);

// The value of `key` in `attributes`, or null.
const OwnedAttributeValue *FindOrderedAttribute(const OrderedAttributes &attributes,
                                                nostd::string_view key) noexcept;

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
