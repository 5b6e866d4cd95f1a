/*
 * Writes SDK values into nwp wire messages: strings are repaired into well-formed UTF-8, attribute
 * values of both the API and the owned variant pass through one visitor, and resources, scopes and
 * timestamps fill their wire fields. SetUtf8 is the path every string takes. It measures the valid
 * prefix with ValidPrefix and copies the text as is when the whole text is valid. Otherwise it
 * replaces each maximal ill-formed subpart, as sized by SequenceLength, with one U+FFFD.
 * SetAttribute replaces an existing key, AddAttribute and AddAttributes append, and the owned
 * attribute map is written in sorted key order.
 */
#include "nerivant/exporters/nwp/convert.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence that starts `text` (of
// `size` > 0 bytes), or 0 with `*bad` set to the length of its maximal
// ill-formed subpart: the bytes that could still have begun a valid
// sequence, which one replacement character stands for.
std::size_t SequenceLength(const unsigned char *text, std::size_t size, std::size_t *bad) noexcept
{
  const unsigned char lead = text[0];
  if (lead < 0x80)
  {
    return 1;
  }
  std::size_t length = 0;
  // The range of the second byte; later ones are always 80..BF.
  unsigned char low  = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 could only start overlong two-byte forms, so they fall to the last branch with
  // 80..BF and F5..FF: one bad byte each.
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    length = 2;
  }
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    low    = lead == 0xE0 ? 0xA0 : low;   // no overlong forms
    high   = lead == 0xED ? 0x9F : high;  // no surrogates
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    low    = lead == 0xF0 ? 0x90 : low;   // no overlong forms
    high   = lead == 0xF4 ? 0x8F : high;  // nothing above U+10FFFF
  }
  else
  {
    *bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i)
  {
    // For example, "\xE2\x82A": the lead E2 wants length 3, byte 1 (0x82) is in range, byte 2
    // ('A') is not, so *bad is 2. The text "\xE2\x82" alone fails at i >= size, also with 2.
    if (i >= size || text[i] < (i == 1 ? low : 0x80) || text[i] > (i == 1 ? high : 0xBF))
    {
      *bad = i;
      return 0;
    }
  }
  return length;
}

// How many bytes at the start of `text` are well-formed UTF-8.
std::size_t ValidPrefix(std::string_view text) noexcept
{
  const auto *bytes      = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t size = text.size();
  std::size_t at         = 0;
  while (true)
  {
    // Plain ASCII, the usual case: eight bytes at a time, then one by one.
    while (size - at >= 8)
    {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      // The mask tests the high bit of each of the eight bytes, so any non-ASCII byte ends the
      // fast loop. memcpy reads the word without an alignment requirement.
      if ((word & 0x8080808080808080ULL) != 0)
      {
        break;
      }
      at += 8;
    }
    while (at < size && bytes[at] < 0x80)
    {
      ++at;
    }
    if (at == size)
    {
      return size;
    }
    std::size_t bad          = 0;
    const std::size_t length = SequenceLength(bytes + at, size - at, &bad);
    if (length == 0)
    {
      // Returns where the first ill-formed sequence starts; SetUtf8 resumes from this point.
      return at;
    }
    at += length;
  }
}

template <class T>
constexpr bool kIsSigned = std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>;
template <class T>
constexpr bool kIsUnsigned = std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>;

// Strings of both value kinds: API views and C strings, owned strings.
std::string_view TextOf(const char *text) noexcept
{
  // A null C string is treated as empty.
  return text == nullptr ? std::string_view() : std::string_view(text);
}
std::string_view TextOf(std::string_view text) noexcept
{
  return text;
}

// Both value kinds hold the same scalars, strings and arrays (spans in the
// API, vectors when owned); one visitor writes either.
struct AnyValueWriter
{
  wire::AnyValue *target;

  void operator()(bool value) const { target->set_bool_value(value); }
  void operator()(double value) const { target->set_double_value(value); }
  void operator()(const char *value) const
  {
    SetUtf8(TextOf(value), target->mutable_string_value());
  }
  void operator()(std::string_view value) const { SetUtf8(value, target->mutable_string_value()); }
  void operator()(const std::string &value) const
  {
    SetUtf8(value, target->mutable_string_value());
  }

  template <class T>
  requires(kIsSigned<T>) void operator()(T value) const { target->set_int_value(value); }
  template <class T>
  requires(kIsUnsigned<T>) void operator()(T value) const { target->set_uint_value(value); }

  // Arrays: a span or a vector of one element type.
  template <class Array>
  requires requires(const Array &array) { array.begin(); }
  void operator()(const Array &array) const
  {
    using Element = std::decay_t<decltype(*array.begin())>;
    if constexpr (std::is_same_v<Element, std::uint8_t>)
    {
      // A byte array becomes a single bytes field rather than an array of numbers.
      target->set_bytes_value(reinterpret_cast<const char *>(array.data()), array.size());
    }
    else if constexpr (std::is_same_v<Element, bool>)
    {
      // Bools are added one at a time after reserving space.
      auto *values = target->mutable_bool_array()->mutable_values();
      values->Reserve(static_cast<int>(array.size()));
      for (const bool element : array)
      {
        values->Add(element);
      }
    }
    else if constexpr (std::is_same_v<Element, double>)
    {
      target->mutable_double_array()->mutable_values()->Add(array.begin(), array.end());
    }
    else if constexpr (kIsSigned<Element>)
    {
      target->mutable_int_array()->mutable_values()->Add(array.begin(), array.end());
    }
    else if constexpr (kIsUnsigned<Element>)
    {
      target->mutable_uint_array()->mutable_values()->Add(array.begin(), array.end());
    }
    else
    {
      // The element types left are strings (views, C strings or owned strings), and each one is
      // repaired through SetUtf8.
      auto *values = target->mutable_string_array()->mutable_values();
      values->Reserve(static_cast<int>(array.size()));
      for (const auto &element : array)
      {
        SetUtf8(TextOf(element), values->Add());
      }
    }
  }
};
}  // namespace

void SetUtf8(std::string_view text, std::string *target)
{
  std::size_t valid = ValidPrefix(text);
  if (valid == text.size())
  {
    target->assign(text.data(), text.size());
    return;
  }
  target->clear();
  // The capacity is only a starting size; each replacement writes 3 bytes in place of 1 to 3
  // bytes.
  target->reserve(text.size() + 2);
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  std::size_t at    = 0;
  while (at < text.size())
  {
    // For "\xE2\x82A": valid is 0, so nothing is appended. The replacement then stands for bad = 2
    // bytes, and the next ValidPrefix keeps "A", giving U+FFFD then "A".
    target->append(text.data() + at, valid);
    at += valid;
    if (at == text.size())
    {
      break;
    }
    std::size_t bad = 0;
    SequenceLength(bytes + at, text.size() - at, &bad);
    target->append(kReplacement, sizeof kReplacement - 1);
    at += bad;
    // substr on a string_view makes no copy; valid is always measured from the current position.
    valid = ValidPrefix(text.substr(at));
  }
}

void SetAnyValue(const nerivant::common::AttributeValue &value, wire::AnyValue *target)
{
  // Clears first, so the target holds only the new value whatever kind it held before.
  target->Clear();
  std::visit(AnyValueWriter{target}, value);
}

void SetAnyValue(const sdk::common::OwnedAttributeValue &value, wire::AnyValue *target)
{
  target->Clear();
  std::visit(AnyValueWriter{target}, value);
}

void AddAttribute(std::string_view key,
                  const nerivant::common::AttributeValue &value,
                  KeyValues *target)
{
  wire::KeyValue *attribute = target->Add();
  SetUtf8(key, attribute->mutable_key());
  SetAnyValue(value, attribute->mutable_value());
}

void SetAttribute(std::string_view key,
                  const nerivant::common::AttributeValue &value,
                  KeyValues *target)
{
  // Stored keys are repaired copies; a key with stray bytes is compared in
  // its repaired form so that setting it again still replaces it.
  std::string repaired;
  // The key is repaired only when it has stray bytes, so a valid key needs no copy.
  if (ValidPrefix(key) != key.size())
  {
    SetUtf8(key, &repaired);
    key = repaired;
  }
  // A linear scan; the first stored key equal to the repaired key gets the new value in place.
  for (wire::KeyValue &attribute : *target)
  {
    if (attribute.key() == key)
    {
      SetAnyValue(value, attribute.mutable_value());
      return;
    }
  }
  AddAttribute(key, value, target);
}

void AddAttributes(const nerivant::common::KeyValueIterable &attributes, KeyValues *target)
{
  // Appends without looking for existing keys; duplicates already in the target stay.
  target->Reserve(target->size() + static_cast<int>(attributes.size()));
  attributes.ForEachKeyValue(
      [target](nostd::string_view key, const nerivant::common::AttributeValue &value)
      {
        AddAttribute(key, value, target);
        return true;
      });
}

void AddAttributes(const sdk::common::AttributeMap &attributes, KeyValues *target)
{
  // Sorts pointers, so values are not copied, and the output order is the key order whatever order
  // the map iterates in.
  std::vector<const sdk::common::AttributeMap::value_type *> sorted;
  sorted.reserve(attributes.size());
  for (const auto &attribute : attributes)
  {
    sorted.push_back(&attribute);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const auto *a, const auto *b) { return a->first < b->first; });
  target->Reserve(target->size() + static_cast<int>(sorted.size()));
  for (const auto *attribute : sorted)
  {
    wire::KeyValue *added = target->Add();
    SetUtf8(attribute->first, added->mutable_key());
    SetAnyValue(attribute->second, added->mutable_value());
  }
}

void SetResource(const sdk::resource::Resource &resource, wire::Resource *target)
{
  AddAttributes(resource.GetAttributes(), target->mutable_attributes());
  SetUtf8(resource.GetSchemaURL(), target->mutable_schema_url());
}

void SetScope(const sdk::instrumentationscope::InstrumentationScope &scope,
              wire::InstrumentationScope *target)
{
  SetUtf8(scope.GetName(), target->mutable_name());
  SetUtf8(scope.GetVersion(), target->mutable_version());
  SetUtf8(scope.GetSchemaURL(), target->mutable_schema_url());
  AddAttributes(scope.GetAttributes(), target->mutable_attributes());
}

std::uint64_t UnixNanos(std::chrono::system_clock::time_point time) noexcept
{
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  // Times before the epoch are written as 0 rather than as a wrapped unsigned value.
  return nanos < 0 ? 0 : static_cast<std::uint64_t>(nanos);
}
}  // namespace nerivant::inline v1::exporters::nwp
