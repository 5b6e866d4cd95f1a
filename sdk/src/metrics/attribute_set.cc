/*
 * Builds and compares the owned attribute sets of metric series. A set's hash is the sum of
 * per-attribute shares from PairHash, so it ignores order and can be updated by swapping one
 * share. Matches and Digest read a measurement's attributes in place, under the same processor
 * filter, so a lookup can test existing sets before copying anything. HasRepeatedKey flags when
 * that cheap test cannot be relied on.
 */
#include "attribute_set.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "nerivant/sdk/common/attribute_value_compare.h"
#include "nerivant/sdk/common/hash_bytes.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
namespace
{
// One attribute's share of a set's hash. Shares are added up, so the order
// of the attributes does not matter.
std::size_t PairHash(nostd::string_view key, std::size_t value_hash) noexcept
{
  // The key's byte hash and the value's hash are combined, then the xor-shift and multiply steps
  // spread the result over all bits before shares are summed. Sums in hash_ wrap on overflow,
  // which keeps them independent of order.
  std::uint64_t x =
      sdk::common::HashBytes(key.data(), key.size()) + 0x9e3779b97f4a7c15ULL * value_hash;
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 29;
  return static_cast<std::size_t>(x);
}

bool IsKept(const AttributesProcessor *processor, nostd::string_view key) noexcept
{
  return processor == nullptr || processor->IsKept(key);
}
}  // namespace

AttributeSet::AttributeSet(const nerivant::common::KeyValueIterable &attributes,
                           const AttributesProcessor *processor)
{
  entries_.reserve(attributes.size());
  attributes.ForEachKeyValue(
      [this, processor](nostd::string_view key, nerivant::common::AttributeValue value)
      {
        if (IsKept(processor, key))
        {
          Add(key, sdk::common::ToOwnedAttributeValue(value));
        }
        return true;
      });
}

AttributeSet::AttributeSet(const AttributeSet &other, const AttributesProcessor &processor)
{
  for (const Entry &entry : other.entries_)
  {
    if (processor.IsKept(entry.first))
    {
      entries_.push_back(entry);
      // Entries of other already have unique keys, so they are copied without Add's duplicate
      // search; the hash is rebuilt from the kept shares alone.
      hash_ += PairHash(entry.first, sdk::common::HashAttributeValue(entry.second));
    }
  }
}

void AttributeSet::Add(nostd::string_view key, sdk::common::OwnedAttributeValue value)
{
  const std::size_t share = PairHash(key, sdk::common::HashAttributeValue(value));
  for (Entry &entry : entries_)
  {
    if (entry.first == key)
    {
      // A repeated key swaps its old share for the new one; unsigned wraparound makes this
      // subtraction exact.
      hash_ -= PairHash(key, sdk::common::HashAttributeValue(entry.second));
      hash_ += share;
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
  hash_ += share;
}

bool AttributeSet::Matches(const nerivant::common::KeyValueIterable &attributes,
                           const AttributesProcessor *processor) const noexcept
{
  std::size_t position = 0;
  bool equal           = true;
  attributes.ForEachKeyValue(
      [&](nostd::string_view key, nerivant::common::AttributeValue value)
      {
        if (!IsKept(processor, key))
        {
          return true;
        }
        // The same call site passes its attributes in the same order, so the
        // entry at the same position is nearly always the one.
        const Entry *entry = nullptr;
        // On a miss the whole set is searched, so attributes given out of order still match, only
        // more slowly.
        if (position < entries_.size() &&
            sdk::common::detail::SameText(entries_[position].first, key))
        {
          entry = &entries_[position];
        }
        else
        {
          const auto found = std::find_if(entries_.begin(), entries_.end(),
                                          [key](const Entry &e) { return e.first == key; });
          entry            = found == entries_.end() ? nullptr : &*found;
        }
        ++position;
        // The position check fails once more attributes are kept than the set holds. Example: a
        // measurement {a:1, a:1} against the set {a:1} finds the entry twice, but the second step
        // has position 2 above size 1.
        equal = entry != nullptr && position <= entries_.size() &&
                sdk::common::AttributeValueEquals(entry->second, value);
        return equal;
      });
  // Fewer kept attributes than entries leave position short of the size, which also fails.
  return equal && position == entries_.size();
}

bool AttributeSet::operator==(const AttributeSet &other) const noexcept
{
  if (hash_ != other.hash_ || entries_.size() != other.entries_.size())
  {
    return false;
  }
  // Keys in a set are unique, so equal sizes plus every entry found in other means equal contents.
  return std::all_of(entries_.begin(), entries_.end(),
                     [&other](const Entry &entry) {
                       return std::find(other.entries_.begin(), other.entries_.end(), entry) !=
                              other.entries_.end();
                     });
}

PointAttributes AttributeSet::ToPointAttributes() const
{
  PointAttributes map;
  map.reserve(entries_.size());
  for (const Entry &entry : entries_)
  {
    map.emplace(entry.first, entry.second);
  }
  return map;
}

const AttributeSet &AttributeSet::Overflow()
{
  // Built on the first call; a function-local static is initialized once even with concurrent
  // callers.
  static const AttributeSet overflow = []
  {
    AttributeSet set;
    set.Add(kOverflowAttributeKey, true);
    return set;
  }();
  return overflow;
}

AttributesDigest Digest(const nerivant::common::KeyValueIterable &attributes,
                        const AttributesProcessor *processor) noexcept
{
  AttributesDigest digest;
  attributes.ForEachKeyValue(
      [&](nostd::string_view key, nerivant::common::AttributeValue value)
      {
        if (IsKept(processor, key))
        {
          // Only kept attributes count toward hash and kept, mirroring what the owned set would
          // hold.
          digest.hash += PairHash(key, sdk::common::HashAttributeValue(value));
          ++digest.kept;
        }
        return true;
      });
  return digest;
}

bool HasRepeatedKey(const nerivant::common::KeyValueIterable &attributes,
                    const AttributesProcessor *processor) noexcept
{
  // Attribute lists are short: comparing every pair beats allocating a set.
  constexpr std::size_t kMaxKeys = 64;
  nostd::string_view keys[kMaxKeys];
  std::size_t count = 0;
  bool repeated     = false;
  attributes.ForEachKeyValue(
      [&](nostd::string_view key, nerivant::common::AttributeValue)
      {
        if (!IsKept(processor, key))
        {
          return true;
        }
        // Example: a 65th kept key meets count == kMaxKeys and is reported as repeated even when
        // all keys differ.
        if (count == kMaxKeys || std::find(keys, keys + count, key) != keys + count)
        {
          // Too many to tell cheaply counts as repeated: the caller then
          // takes the exact, slower way.
          repeated = true;
          return false;
        }
        keys[count++] = key;
        return true;
      });
  return repeated;
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
