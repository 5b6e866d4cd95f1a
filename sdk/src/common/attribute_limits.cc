/*
 * Cuts attribute string values to a byte limit without splitting a UTF-8 character, and keeps a
 * compact set of attribute keys. Utf8Prefix does the cutting. TruncateAttributeValue applies it to
 * string views, C strings and string arrays, and returns every other kind unchanged. For arrays,
 * the cut elements go into a caller-owned scratch vector that the returned span points into.
 * AttributeKeySet stores each key as a 4-byte length followed by its bytes, in an inline buffer
 * until that fills and then in a heap string.
 */
#include "nerivant/sdk/common/attribute_limits.h"

#include <algorithm>
#include <cstring>

#include "nerivant/nostd/span.h"
#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::sdk::common
{
using nerivant::common::AttributeValue;

nostd::string_view Utf8Prefix(nostd::string_view text, std::uint64_t limit) noexcept
{
  if (text.size() <= limit)
  {
    return text;
  }
  // Here cut is below text.size(), so text[cut] is in range. For example, with bytes 61 C3 A9 and
  // limit 2, text[2] is the continuation byte A9, so cut steps back to 1 and only "a" is kept.
  auto cut = static_cast<std::size_t>(limit);
  // Step back over continuation bytes (10xxxxxx) so the character the cut
  // falls into is left out whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
  {
    --cut;
  }
  return text.substr(0, cut);
}

AttributeValue TruncateAttributeValue(const AttributeValue &value,
                                      std::uint64_t limit,
                                      std::vector<nostd::string_view> &scratch)
{
  if (const auto *text = nostd::get_if<nostd::string_view>(&value))
  {
    return Utf8Prefix(*text, limit);
  }
  if (const auto *text = nostd::get_if<const char *>(&value))
  {
    if (*text == nullptr)
    {
      return value;
    }
    const nostd::string_view whole(*text);
    const nostd::string_view kept = Utf8Prefix(whole, limit);
    // When nothing was cut, the original value is returned, so the result still points at the
    // caller's C string rather than at a new view.
    return kept.size() == whole.size() ? value : AttributeValue(kept);
  }
  if (const auto *texts = nostd::get_if<nostd::span<const nostd::string_view>>(&value))
  {
    const bool any_long = std::any_of(texts->begin(), texts->end(),
                                      [&](nostd::string_view t) { return t.size() > limit; });
    if (!any_long)
    {
      return value;
    }
    // The returned span points into scratch, so it stays valid only until scratch is cleared or
    // grown by the next array truncation.
    scratch.clear();
    for (nostd::string_view t : *texts)
    {
      scratch.push_back(Utf8Prefix(t, limit));
    }
    return nostd::span<const nostd::string_view>(scratch.data(), scratch.size());
  }
  return value;
}

bool AttributeKeySet::Contains(nostd::string_view key) const noexcept
{
  const char *entry = data();
  const char *end   = entry + used_;
  while (entry < end)
  {
    // Entries are packed with no padding, so the length is copied out with memcpy instead of being
    // read through a possibly misaligned pointer.
    std::uint32_t length = 0;
    std::memcpy(&length, entry, sizeof length);
    entry += sizeof length;
    if (length == key.size() && std::memcmp(entry, key.data(), length) == 0)
    {
      return true;
    }
    entry += length;
  }
  return false;
}

void AttributeKeySet::Insert(nostd::string_view key)
{
  const auto length        = static_cast<std::uint32_t>(key.size());
  const std::size_t needed = sizeof length + key.size();
  // The first overflow moves every inline entry to the heap once, reserving twice the needed size
  // so later appends seldom reallocate.
  if (!on_heap_ && used_ + needed > kInline)
  {
    heap_.reserve(2 * (used_ + needed));
    heap_.assign(inline_, used_);
    on_heap_ = true;
  }
  if (!on_heap_)
  {
    std::memcpy(inline_ + used_, &length, sizeof length);
    std::memcpy(inline_ + used_ + sizeof length, key.data(), key.size());
  }
  else
  {
    heap_.append(reinterpret_cast<const char *>(&length), sizeof length);
    heap_.append(key.data(), key.size());
  }
  used_ += needed;
  // Insert does not check for duplicates, so inserting a key twice stores it twice and counts it
  // twice.
  ++count_;
}
}  // namespace nerivant::inline v1::sdk::common
