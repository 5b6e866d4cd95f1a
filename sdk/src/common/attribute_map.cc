#include "nerivant/sdk/common/attribute_map.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>
#include <type_traits>

namespace nerivant::inline v1::sdk::common
{
namespace
{
template <class T>
struct IsSpan : std::false_type
{
};
template <class T, std::size_t E>
struct IsSpan<nostd::span<T, E>> : std::true_type
{
};

template <class T>
struct IsVector : std::false_type
{
};
template <class T>
struct IsVector<std::vector<T>> : std::true_type
{
};

// Owned value against API value: equal only for corresponding kinds.
struct OwnedEqualsApi
{
  template <class Owned, class Api>
  bool operator()(const Owned &owned, const Api &api) const noexcept
  {
    if constexpr (std::is_same_v<Owned, Api>)
    {
      return owned == api;  // scalars; doubles by IEEE equality
    }
    else if constexpr (std::is_same_v<Owned, std::string> && std::is_same_v<Api, const char *>)
    {
      return api != nullptr && owned == api;
    }
    else if constexpr (std::is_same_v<Owned, std::string> &&
                       std::is_same_v<Api, nostd::string_view>)
    {
      return nostd::string_view(owned) == api;
    }
    else if constexpr (IsVector<Owned>::value && IsSpan<Api>::value)
    {
      using OwnedElement = typename Owned::value_type;
      using ApiElement   = std::remove_cv_t<typename Api::element_type>;
      if constexpr (std::is_same_v<OwnedElement, ApiElement> ||
                    (std::is_same_v<OwnedElement, std::string> &&
                     std::is_same_v<ApiElement, nostd::string_view>))
      {
        return std::equal(owned.begin(), owned.end(), api.begin(), api.end());
      }
      else
      {
        return false;
      }
    }
    else
    {
      return false;
    }
  }
};

// splitmix64's finaliser: spreads every input bit over the whole word.
constexpr std::size_t Mix(std::uint64_t x) noexcept
{
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return static_cast<std::size_t>(x);
}

// The kind of a value as both variants see it, so that corresponding kinds
// hash alike and different kinds (int32 1, int64 1) apart.
template <class T>
constexpr std::uint64_t KindOf() noexcept
{
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return 1;
  else if constexpr (std::is_same_v<U, int32_t>)
    return 2;
  else if constexpr (std::is_same_v<U, uint32_t>)
    return 3;
  else if constexpr (std::is_same_v<U, int64_t>)
    return 4;
  else if constexpr (std::is_same_v<U, double>)
    return 5;
  else if constexpr (std::is_same_v<U, uint64_t>)
    return 6;
  else if constexpr (std::is_same_v<U, uint8_t>)
    return 7;
  else
    return 8;  // every string form
}

template <class T>
std::size_t HashElement(const T &value) noexcept
{
  if constexpr (std::is_same_v<T, double>)
  {
    // 0.0 == -0.0, so both hash as 0.0; NaN equals nothing, any hash will do.
    return Mix(std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
  }
  else if constexpr (std::is_arithmetic_v<T>)
  {
    return Mix(static_cast<std::uint64_t>(value));
  }
  else if constexpr (std::is_same_v<T, const char *>)
  {
    return std::hash<std::string_view>{}(value == nullptr ? std::string_view() : value);
  }
  else
  {
    return std::hash<std::string_view>{}(std::string_view(value));
  }
}

struct Hasher
{
  template <class T>
  std::size_t operator()(const T &value) const noexcept
  {
    if constexpr (IsVector<T>::value || IsSpan<T>::value)
    {
      using Element    = std::remove_cv_t<typename T::value_type>;
      std::size_t hash = Mix(KindOf<Element>() << 8);
      for (const auto &element : value)
      {
        hash = Mix(hash ^ HashElement<Element>(element));
      }
      return hash;
    }
    else
    {
      return HashElement<T>(value) ^ Mix(KindOf<T>());
    }
  }
};

struct Converter
{
  OwnedAttributeValue operator()(const char *value) const { return std::string(value); }
  OwnedAttributeValue operator()(nostd::string_view value) const { return std::string(value); }
  OwnedAttributeValue operator()(nostd::span<const nostd::string_view> values) const
  {
    return std::vector<std::string>(values.begin(), values.end());
  }
  template <class T>
  OwnedAttributeValue operator()(const T &value) const
  {
    if constexpr (IsSpan<T>::value)
    {
      using Element = std::remove_cv_t<typename T::element_type>;
      return std::vector<Element>(value.begin(), value.end());
    }
    else
    {
      return value;
    }
  }
};
}  // namespace

OwnedAttributeValue ToOwnedAttributeValue(const nerivant::common::AttributeValue &value)
{
  return nostd::visit(Converter{}, value);
}

bool AttributeValueEquals(const OwnedAttributeValue &owned,
                          const nerivant::common::AttributeValue &value)
{
  return nostd::visit(OwnedEqualsApi{}, owned, value);
}

std::size_t HashAttributeValue(const OwnedAttributeValue &value)
{
  return nostd::visit(Hasher{}, value);
}

std::size_t HashAttributeValue(const nerivant::common::AttributeValue &value)
{
  return nostd::visit(Hasher{}, value);
}

AttributeMap::AttributeMap(const nerivant::common::KeyValueIterable &attributes)
{
  reserve(attributes.size());
  attributes.ForEachKeyValue(
      [this](nostd::string_view key, nerivant::common::AttributeValue value)
      {
        SetAttribute(key, value);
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
  insert_or_assign(std::string(key), ToOwnedAttributeValue(value));
}
}  // namespace nerivant::inline v1::sdk::common
