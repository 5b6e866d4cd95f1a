#include "consistent_probability.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::trace::detail
{
namespace
{
constexpr int kHexDigits = 14;  // 56 bits

int HexValue(char c) noexcept
{
  if (c >= '0' && c <= '9')
  {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f')
  {
    return c - 'a' + 10;
  }
  return -1;
}

// 1 to 14 lower-case hexadecimal digits, read as the leading digits of a
// 14-digit number (so "8" is 0x80000000000000).
bool ParseHex56(nostd::string_view text, bool exact_length, std::uint64_t &value) noexcept
{
  if (text.empty() || text.size() > kHexDigits || (exact_length && text.size() != kHexDigits))
  {
    return false;
  }
  std::uint64_t result = 0;
  for (char c : text)
  {
    const int digit = HexValue(c);
    if (digit < 0)
    {
      return false;
    }
    result = (result << 4) | static_cast<std::uint64_t>(digit);
  }
  value = result << (4 * (kHexDigits - static_cast<int>(text.size())));
  return true;
}

std::string FormatThreshold(std::uint64_t threshold)
{
  if (threshold == 0)
  {
    return "0";
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(kHexDigits, '0');
  for (int i = kHexDigits - 1; i >= 0; --i)
  {
    text[static_cast<std::size_t>(i)] = kDigits[threshold & 0xF];
    threshold >>= 4;
  }
  text.erase(text.find_last_not_of('0') + 1);
  return text;
}

// The value of `key` in `state`, viewed in place (valid while `state` lives).
nostd::string_view FindEntry(const nerivant::trace::TraceState &state,
                             nostd::string_view key) noexcept
{
  nostd::string_view found;
  state.GetAllEntries(
      [&](nostd::string_view entry_key, nostd::string_view entry_value)
      {
        if (entry_key == key)
        {
          found = entry_value;
          return false;
        }
        return true;
      });
  return found;
}

// Calls `callback(sub_key, sub_value)` for every "key:value" part of an nrvt
// value ("th:8;rv:..."); parts without ":" have an empty value.
template <class Callback>
void ForEachPart(nostd::string_view value, Callback callback)
{
  while (!value.empty())
  {
    const auto end                = value.find(';');
    const nostd::string_view part = value.substr(0, end);
    const auto colon              = part.find(':');
    callback(part, part.substr(0, colon),
             colon == nostd::string_view::npos ? nostd::string_view{} : part.substr(colon + 1));
    if (end == nostd::string_view::npos)
    {
      break;
    }
    value.remove_prefix(end + 1);
  }
}

bool FindPart(nostd::string_view value, nostd::string_view key, nostd::string_view &found)
{
  bool present = false;
  ForEachPart(value,
              [&](nostd::string_view, nostd::string_view part_key, nostd::string_view part_value)
              {
                if (!present && part_key == key)
                {
                  present = true;
                  found   = part_value;
                }
              });
  return present;
}

// The nrvt value with `th` replaced by `threshold_part` (nothing when empty),
// placed first.
std::string RebuildEntry(nostd::string_view value, nostd::string_view threshold_part)
{
  std::string result(threshold_part);
  ForEachPart(value,
              [&](nostd::string_view part, nostd::string_view part_key, nostd::string_view)
              {
                if (part_key != "th" && !part.empty())
                {
                  if (!result.empty())
                  {
                    result += ';';
                  }
                  result.append(part);
                }
              });
  return result;
}

// Root spans sampled at one threshold all get the same trace state; each
// thread keeps the few it made last instead of building them per span.
nostd::shared_ptr<nerivant::trace::TraceState> RootStateWithThreshold(std::uint64_t threshold)
{
  struct Entry
  {
    std::uint64_t threshold = 0;
    nostd::shared_ptr<nerivant::trace::TraceState> state;
  };
  thread_local std::array<Entry, 4> cache;
  thread_local std::size_t next = 0;
  for (const Entry &entry : cache)
  {
    if (entry.state && entry.threshold == threshold)
    {
      return entry.state;
    }
  }
  Entry &slot    = cache[next];
  next           = (next + 1) % cache.size();
  slot.threshold = threshold;
  slot.state     = nerivant::trace::TraceState::GetDefault()->Set(kTraceStateKey,
                                                                  "th:" + FormatThreshold(threshold));
  return slot.state;
}
}  // namespace

double ClampRatio(double ratio, nostd::string_view sampler)
{
  if (ratio >= 0.0 && ratio <= 1.0)
  {
    return ratio;
  }
  const double clamped = std::isnan(ratio) ? 0.0 : (ratio < 0.0 ? 0.0 : 1.0);
  NRVT_LOG_WARN(sampler << ": ratio " << ratio << " is outside [0, 1], using " << clamped);
  return clamped;
}

std::uint64_t ThresholdOf(double ratio) noexcept
{
  // (1 - ratio) * 2^56 = 2^56 - ratio * 2^56, and ratio * 2^56 is exact in a
  // double, so round the latter: computing 1 - ratio first would lose the
  // low bits of small ratios. Half-way cases round the threshold up, as
  // round((1 - ratio) * 2^56) does.
  const double scaled = ratio * 0x1p56;
  const double kept   = scaled == std::floor(scaled) ? scaled : std::ceil(scaled - 0.5);
  return kMaxThreshold - static_cast<std::uint64_t>(kept);
}

std::string DescribeRatio(nostd::string_view name, double ratio)
{
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), ratio);
  std::string text(name);
  text += '{';
  text.append(buffer.data(), result.ptr);
  text += '}';
  return text;
}

std::uint64_t RandomnessOf(const nerivant::trace::TraceId &trace_id,
                           const nerivant::trace::TraceState &state) noexcept
{
  if (!state.Empty())
  {
    nostd::string_view rv;
    std::uint64_t value = 0;
    if (FindPart(FindEntry(state, kTraceStateKey), "rv", rv) && ParseHex56(rv, true, value))
    {
      return value;
    }
  }
  // Bytes 9 to 15, big-endian: the last 8 bytes read as one word, less the
  // top byte.
  std::uint64_t word = 0;
  std::memcpy(&word, trace_id.Id().data() + 8, sizeof word);
  if constexpr (std::endian::native == std::endian::little)
  {
    word = __builtin_bswap64(word);
  }
  return word & (kMaxThreshold - 1);
}

bool ReadThreshold(const nerivant::trace::TraceState &state, std::uint64_t &threshold) noexcept
{
  if (state.Empty())
  {
    return false;
  }
  nostd::string_view th;
  return FindPart(FindEntry(state, kTraceStateKey), "th", th) && ParseHex56(th, false, threshold);
}

nostd::shared_ptr<nerivant::trace::TraceState> WithThreshold(
    const nostd::shared_ptr<nerivant::trace::TraceState> &state,
    std::uint64_t threshold)
{
  if (state->Empty())
  {
    return RootStateWithThreshold(threshold);
  }
  const nostd::string_view entry = FindEntry(*state, kTraceStateKey);
  nostd::string_view th;
  std::uint64_t current = 0;
  if (FindPart(entry, "th", th) && ParseHex56(th, false, current) && current == threshold &&
      th == FormatThreshold(threshold))
  {
    return state;  // already says so
  }
  return state->Set(kTraceStateKey, RebuildEntry(entry, "th:" + FormatThreshold(threshold)));
}

nostd::shared_ptr<nerivant::trace::TraceState> WithoutThreshold(
    const nostd::shared_ptr<nerivant::trace::TraceState> &state)
{
  if (state->Empty())
  {
    return state;
  }
  const nostd::string_view entry = FindEntry(*state, kTraceStateKey);
  nostd::string_view th;
  if (!FindPart(entry, "th", th))
  {
    return state;
  }
  const std::string rest = RebuildEntry(entry, {});
  return rest.empty() ? state->Delete(kTraceStateKey) : state->Set(kTraceStateKey, rest);
}
}  // namespace nerivant::inline v1::sdk::trace::detail
