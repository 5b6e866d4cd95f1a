// Equality of an owned attribute value with an API one, and hashes that
// agree with it: inline, because metric recording runs them on every
// measurement.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "nerivant/common/attribute_value.h"
#include "nerivant/nostd/span.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/variant.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/common/hash_bytes.h"

namespace nerivant::inline v1::sdk::common
{
namespace detail
{
template <class T>
struct IsVector : std::false_type
{
};
template <class T>
struct IsVector<std::vector<T>> : std::true_type
{
};
template <class T>
struct IsSpanOf : std::false_type
{
};
template <class T, std::size_t E>
struct IsSpanOf<nostd::span<T, E>> : std::true_type
{
};

// Byte equality without a library call: attribute text is short.
inline bool SameBytes(const char *a, const char *b, std::size_t size) noexcept
{
  for (; size >= 8; a += 8, b += 8, size -= 8)
  {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y)
    {
      return false;
    }
  }
  for (; size > 0; ++a, ++b, --size)
  {
    if (*a != *b)
    {
      return false;
    }
  }
  return true;
}

inline bool SameText(const std::string &owned, nostd::string_view text) noexcept
{
  return owned.size() == text.size() && SameBytes(owned.data(), text.data(), text.size());
}

// Against a C string without measuring it first: stops at its end.
inline bool SameText(const std::string &owned, const char *text) noexcept
{
  if (text == nullptr)
  {
    return false;
  }
  for (const char c : owned)
  {
    if (*text == '\0' || *text != c)
    {
      return false;
    }
    ++text;
  }
  return *text == '\0';
}

struct OwnedEqualsApi
{
  template <class Owned, class Api>
  bool operator()(const Owned &owned, const Api &api) const noexcept
  {
    if constexpr (std::is_same_v<Owned, Api>)
    {
      return owned == api;  // scalars; doubles by IEEE equality
    }
    else if constexpr (std::is_same_v<Owned, std::string> &&
                       (std::is_same_v<Api, const char *> ||
                        std::is_same_v<Api, nostd::string_view>))
    {
      return SameText(owned, api);
    }
    else if constexpr (IsVector<Owned>::value && IsSpanOf<Api>::value)
    {
      using OwnedElement = typename Owned::value_type;
      using ApiElement   = std::remove_cv_t<typename Api::element_type>;
      if constexpr (std::is_same_v<OwnedElement, ApiElement> ||
                    (std::is_same_v<OwnedElement, std::string> &&
                     std::is_same_v<ApiElement, nostd::string_view>))
      {
        if (owned.size() != api.size())
        {
          return false;
        }
        for (std::size_t i = 0; i < api.size(); ++i)
        {
          if (!(owned[i] == api[i]))
          {
            return false;
          }
        }
        return true;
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
constexpr std::size_t Mix(uint64_t x) noexcept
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
constexpr uint64_t KindOf() noexcept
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
    return Mix(std::bit_cast<uint64_t>(value == 0.0 ? 0.0 : value));
  }
  else if constexpr (std::is_arithmetic_v<T>)
  {
    return Mix(static_cast<uint64_t>(value));
  }
  else if constexpr (std::is_same_v<T, const char *>)
  {
    return value == nullptr ? HashBytes("", 0) : HashBytes(value, std::strlen(value));
  }
  else
  {
    const nostd::string_view text(value);
    return HashBytes(text.data(), text.size());
  }
}

struct Hasher
{
  template <class T>
  std::size_t operator()(const T &value) const noexcept
  {
    if constexpr (IsVector<T>::value || IsSpanOf<T>::value)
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
}  // namespace detail

// An owned value against an API value: equal only for corresponding kinds in
// equal content. The same scalar type by value (doubles by IEEE equality), a
// string against a C string (never a null one) or a string view, a list
// against a span of the same element type (strings against string views).
// No numeric widening: an owned int64 5 never equals an API int32 5.
inline bool AttributeValueEquals(const OwnedAttributeValue &owned,
                                 const nerivant::common::AttributeValue &value)
{
  return nostd::visit(detail::OwnedEqualsApi{}, owned, value);
}

// Hashes that agree with AttributeValueEquals and with the owned variant's
// operator==: values equal under either hash alike, whichever variant holds
// them. Both are cheap and allocate nothing.
inline std::size_t HashAttributeValue(const OwnedAttributeValue &value)
{
  return nostd::visit(detail::Hasher{}, value);
}
inline std::size_t HashAttributeValue(const nerivant::common::AttributeValue &value)
{
  return nostd::visit(detail::Hasher{}, value);
}

// The three above throw bad_variant_access for a value holding no
// alternative (which only a failed assignment to an owned value leaves).
}  // namespace nerivant::inline v1::sdk::common
