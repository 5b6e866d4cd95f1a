/*
 * Bounds what events and links keep, and turns owned attribute values back into API views.
 * LimitedAttributes wraps a key-value iterable without copying it: size reports the kept count, a
 * walk stops after that many pairs and cuts each value to the length limit, and dropped counts the
 * rest. ViewOf lets owned values, such as the sampler's, be passed to code that takes API
 * attribute values.
 */
#include "span_limits_support.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::sdk::trace::detail
{
using nerivant::common::AttributeValue;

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
    // Nothing is kept, so the source is not walked at all and the walk counts as complete.
    return true;
  }
  std::vector<nostd::string_view> scratch;
  bool completed = true;
  source_.ForEachKeyValue(
      [&](nostd::string_view key, AttributeValue value)
      {
        if (!callback(key, sdk::common::TruncateAttributeValue(value, length_limit_, scratch)))
        {
          completed = false;
          return false;
        }
        // Ends the source walk after kept_ pairs; that early stop is this view's own, so completed
        // stays true and only a callback returning false yields false.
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
          // std::vector<bool> stores packed bits with no bool array to point at, so the values are
          // copied into scratch; a later ViewOf on the same scratch replaces that copy and
          // invalidates the earlier view.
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

}  // namespace nerivant::inline v1::sdk::trace::detail
