/*
 * Turns API attribute values, which may borrow the caller's memory, into owned values and stores
 * them in two containers. OrderedAttributes is a vector of key/value pairs that is searched
 * linearly and keeps first-insertion order. AttributeMap replaces a value by key through
 * insert_or_assign. The Assigner visitor picks the owned alternative for each API alternative, and
 * every conversion goes through AssignOwnedAttributeValue.
 */
#include "nerivant/sdk/common/attribute_map.h"

#include <tuple>
#include <type_traits>

namespace nerivant::inline v1::sdk::common
{
namespace
{
// Matches any nostd::span, so the generic operator() can tell array alternatives from scalar ones.
template <class T>
struct IsSpan : std::false_type
{
};
template <class T, std::size_t E>
struct IsSpan<nostd::span<T, E>> : std::true_type
{
};

// Builds the owned counterpart of each API alternative in place.
struct Assigner
{
  OwnedAttributeValue &target;

  // These exact overloads win over the template, so every kind of string becomes std::string and
  // string arrays become vector<string>.
  void operator()(const char *value) const { target.emplace<std::string>(value); }
  void operator()(nostd::string_view value) const { target.emplace<std::string>(value); }
  void operator()(nostd::span<const nostd::string_view> values) const
  {
    target.emplace<std::vector<std::string>>(values.begin(), values.end());
  }
  template <class T>
  void operator()(const T &value) const
  {
    if constexpr (IsSpan<T>::value)
    {
      using Element = std::remove_cv_t<typename T::element_type>;
      // A span<const int64_t> becomes vector<int64_t>; remove_cv is needed because element_type
      // carries the const.
      target.emplace<std::vector<Element>>(value.begin(), value.end());
    }
    else
    {
      target.emplace<T>(value);
    }
  }
};
}  // namespace

OwnedAttributeValue ToOwnedAttributeValue(const nerivant::common::AttributeValue &value)
{
  OwnedAttributeValue owned;
  AssignOwnedAttributeValue(owned, value);
  return owned;
}

void AssignOwnedAttributeValue(OwnedAttributeValue &target,
                               const nerivant::common::AttributeValue &value)
{
  nostd::visit(Assigner{target}, value);
}

void SetOrderedAttribute(OrderedAttributes &attributes,
                         nostd::string_view key,
                         const nerivant::common::AttributeValue &value)
{
  // Replacing an existing key keeps its original position, so export order follows the first time
  // each key was set.
  for (auto &[existing_key, existing_value] : attributes)
  {
    if (existing_key == key)
    {
      AssignOwnedAttributeValue(existing_value, value);
      return;
    }
  }
  if (attributes.empty())
  {
    attributes.reserve(8);  // one allocation for the usual few attributes
  }
  // The key is built in place from the view's bytes, and the value starts empty before being
  // assigned.
  auto &added = attributes.emplace_back(std::piecewise_construct,
                                        std::forward_as_tuple(key.data(), key.size()),
                                        std::forward_as_tuple());
  AssignOwnedAttributeValue(added.second, value);
}

// The pointer stays valid only until the vector changes, since emplace_back may reallocate it.
const OwnedAttributeValue *FindOrderedAttribute(const OrderedAttributes &attributes,
                                                nostd::string_view key) noexcept
{
  for (const auto &[existing_key, value] : attributes)
  {
    if (existing_key == key)
    {
      return &value;
    }
  }
  return nullptr;
}

AttributeMap::AttributeMap(const nerivant::common::KeyValueIterable &attributes)
{
  // The reserve is only a size hint. If the iterable repeats a key, each repeat overwrites the
  // earlier one and the last value is kept.
  reserve(attributes.size());
  attributes.ForEachKeyValue(
      [this](nostd::string_view key, nerivant::common::AttributeValue value)
      {
        SetAttribute(key, value);
        // Returning true keeps ForEachKeyValue going through every pair.
        return true;
      });
}

AttributeMap::AttributeMap(
    std::initializer_list<std::pair<nostd::string_view, nerivant::common::AttributeValue>>
        attributes)
{
  reserve(attributes.size());
  for (const auto &[key, value] : attributes)
  {
    SetAttribute(key, value);
  }
}

void AttributeMap::SetAttribute(nostd::string_view key,
                                const nerivant::common::AttributeValue &value)
{
  // The key is copied into an owned std::string, so the map never borrows the caller's key.
  insert_or_assign(std::string(key), ToOwnedAttributeValue(value));
}
}  // namespace nerivant::inline v1::sdk::common
