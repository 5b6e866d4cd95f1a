#include "span_limits_support.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::sdk::trace::detail
{
using nerivant::common::AttributeValue;

nostd::string_view Utf8Prefix(nostd::string_view text, std::uint64_t limit) noexcept
{
  if (text.size() <= limit)
  {
    return text;
  }
  auto cut = static_cast<std::size_t>(limit);
  // Step back over continuation bytes (10xxxxxx) so the character the cut
  // falls into is left out whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
  {
    --cut;
  }
  return text.substr(0, cut);
}

AttributeValue TruncateValue(const AttributeValue &value,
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
    scratch.clear();
    for (nostd::string_view t : *texts)
    {
      scratch.push_back(Utf8Prefix(t, limit));
    }
    return nostd::span<const nostd::string_view>(scratch.data(), scratch.size());
  }
  return value;
}

LimitedAttributes::LimitedAttributes(const nerivant::common::KeyValueIterable &source,
                                     std::uint32_t count_limit,
                                     std::uint64_t length_limit) noexcept
    : source_(source),
      kept_(std::min<std::size_t>(source.size(), count_limit)),
      length_limit_(length_limit)
{
}

bool LimitedAttributes::ForEachKeyValue(
    nostd::function_ref<bool(nostd::string_view, AttributeValue)> callback) const noexcept
{
  std::size_t left = kept_;
  if (left == 0)
  {
    return true;
  }
  std::vector<nostd::string_view> scratch;
  bool completed = true;
  source_.ForEachKeyValue(
      [&](nostd::string_view key, AttributeValue value)
      {
        if (!callback(key, TruncateValue(value, length_limit_, scratch)))
        {
          completed = false;
          return false;
        }
        return --left > 0;
      });
  return completed;
}

std::uint32_t LimitedAttributes::dropped() const noexcept
{
  const std::size_t all = source_.size();
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(all - kept_, std::numeric_limits<std::uint32_t>::max()));
}

AttributeValue ViewOf(const sdk::common::OwnedAttributeValue &value, ViewScratch &scratch)
{
  return nostd::visit(
      [&](const auto &v) -> AttributeValue
      {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
        {
          return nostd::string_view(v);
        }
        else if constexpr (std::is_same_v<T, std::vector<bool>>)
        {
          scratch.bools = std::make_unique<bool[]>(v.size());
          std::copy(v.begin(), v.end(), scratch.bools.get());
          return nostd::span<const bool>(scratch.bools.get(), v.size());
        }
        else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        {
          scratch.strings.assign(v.begin(), v.end());
          return nostd::span<const nostd::string_view>(scratch.strings.data(),
                                                       scratch.strings.size());
        }
        else if constexpr (std::is_same_v<T, std::vector<std::int32_t>> ||
                           std::is_same_v<T, std::vector<std::uint32_t>> ||
                           std::is_same_v<T, std::vector<std::int64_t>> ||
                           std::is_same_v<T, std::vector<std::uint64_t>> ||
                           std::is_same_v<T, std::vector<double>> ||
                           std::is_same_v<T, std::vector<std::uint8_t>>)
        {
          return nostd::span<const typename T::value_type>(v.data(), v.size());
        }
        else
        {
          return v;
        }
      },
      value);
}

bool AttributeKeySet::Contains(nostd::string_view key) const noexcept
{
  const char *entry = data();
  const char *end   = entry + used_;
  while (entry < end)
  {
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
  ++count_;
}
}  // namespace nerivant::inline v1::sdk::trace::detail
