#pragma once

// Pieces shared by the trace propagators. Private to the library.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "nerivant/common/detail/hex.h"
#include "nerivant/context/context.h"
#include "nerivant/context/propagation/text_map_carrier.h"
#include "nerivant/nostd/span.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/trace/default_span.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/span_in_context.h"

namespace nerivant::inline v1::trace::propagation::detail
{
enum class HexCase
{
  kLowerOnly,
  kAny,
};

// The value of one hex digit, or -1.
inline int HexDigit(char c, HexCase hex_case) noexcept
{
  if (hex_case == HexCase::kLowerOnly && c >= 'A' && c <= 'F')
  {
    return -1;
  }
  return common::detail::HexDigitValue(c);
}

// Parses 1 to 2 * out.size() hex digits into `out`, big-endian, left-padded
// with zeros. False, with `out` unspecified, for anything else.
inline bool ParseHex(nostd::string_view hex, nostd::span<uint8_t> out, HexCase hex_case) noexcept
{
  if (hex.empty() || hex.size() > 2 * out.size())
  {
    return false;
  }
  for (auto &byte : out)
  {
    byte = 0;
  }
  // Walk from the last digit; digit i from the end is the low (even i) or
  // high (odd i) nibble of byte out.size() - 1 - i / 2.
  for (std::size_t i = 0; i < hex.size(); ++i)
  {
    const int value = HexDigit(hex[hex.size() - 1 - i], hex_case);
    if (value < 0)
    {
      return false;
    }
    out[out.size() - 1 - i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? value : value << 4);
  }
  return true;
}

inline bool IsHex(nostd::string_view hex, HexCase hex_case) noexcept
{
  for (char c : hex)
  {
    if (HexDigit(c, hex_case) < 0)
    {
      return false;
    }
  }
  return !hex.empty();
}

// Removes the blanks HTTP allows around a header value.
inline nostd::string_view TrimBlanks(nostd::string_view value) noexcept
{
  const auto first = value.find_first_not_of(" \t");
  if (first == nostd::string_view::npos)
  {
    return {};
  }
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// `context` with a non-recording span carrying the extracted remote span context.
inline context::Context WithRemoteParent(const context::Context &context,
                                         const TraceId &trace_id,
                                         const SpanId &span_id,
                                         TraceFlags flags,
                                         nostd::shared_ptr<TraceState> trace_state = nullptr)
{
  return SetSpan(context, std::make_shared<DefaultSpan>(
                              SpanContext(trace_id, span_id, flags, true, std::move(trace_state))));
}

// The span context to inject, invalid when the context carries none.
inline SpanContext SpanContextToInject(const context::Context &context) noexcept
{
  return GetSpan(context)->GetContext();
}
}  // namespace nerivant::inline v1::trace::propagation::detail
