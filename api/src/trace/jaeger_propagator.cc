/*
 * Reads and writes a single trace header made of four colon-separated hex fields: trace id, span
 * id, parent span id and flags. Extract bounds the length, turns URL-encoded separators back into
 * colons, splits and parses the fields, and folds the sampled and debug bits into one sampled
 * flag. Inject writes the span's ids with a parent of 0 and flags of 00 or 01.
 */
#include "nerivant/trace/propagation/jaeger_propagator.h"

#include <string>

#include "propagation_helpers.h"

namespace nerivant::inline v1::trace::propagation
{
namespace
{
using detail::HexCase;

// Either bit makes the extracted span sampled.
constexpr uint8_t kSampledBit = 0x01;
constexpr uint8_t kDebugBit   = 0x02;

// The longest readable header: every field at its widest and every
// separator URL-encoded. Anything longer is malformed, which bounds the
// work spent on hostile input.
constexpr std::size_t kMaxHeaderSize = 32 + 16 + 16 + 2 + 3 * 3;

// Copies `header` with every "%3A" (either case) turned into ":".
std::string DecodeSeparators(nostd::string_view header)
{
  std::string decoded;
  decoded.reserve(header.size());
  for (std::size_t i = 0; i < header.size(); ++i)
  {
    // The bound check keeps i + 1 and i + 2 inside the string. A "%3" at the very end, or any
    // other escape, is copied unchanged.
    if (header[i] == '%' && i + 2 < header.size() && header[i + 1] == '3' &&
        (header[i + 2] == 'A' || header[i + 2] == 'a'))
    {
      decoded += ':';
      i += 2;
    }
    else
    {
      decoded += header[i];
    }
  }
  return decoded;
}

bool Parse(nostd::string_view header, TraceId &trace_id, SpanId &span_id, uint8_t &flags)
{
  // The cap applies to the raw, still-encoded header: 32 + 16 + 16 + 2 + 9 = 75 characters.
  if (header.empty() || header.size() > kMaxHeaderSize)
  {
    return false;
  }
  const std::string decoded = DecodeSeparators(header);
  const nostd::string_view text(decoded);

  nostd::string_view fields[4];
  std::size_t start = 0;
  for (std::size_t i = 0; i < 4; ++i)
  {
    const auto colon = text.find(':', start);
    // The first three fields must end at a colon and the fourth must contain none. So "t:s:p"
    // fails at i = 2, and "t:s:p:f:x" fails at i = 3.
    if ((i < 3) == (colon == nostd::string_view::npos))
    {
      return false;  // fewer or more than four fields
    }
    // The fourth field takes the rest of the text.
    fields[i] = text.substr(start, i < 3 ? colon - start : nostd::string_view::npos);
    start     = colon + 1;
  }

  uint8_t trace_bytes[TraceId::kSize];
  uint8_t span_bytes[SpanId::kSize];
  uint8_t parent_bytes[SpanId::kSize];
  uint8_t flag_byte[1];
  // ParseHex left-pads, so fields may be shorter than full width: a 16-digit trace id fills the
  // low half, and "1" parses as flags 0x01. An empty field fails. The parent must be hex but is
  // not kept.
  if (!detail::ParseHex(fields[0], trace_bytes, HexCase::kAny) ||
      !detail::ParseHex(fields[1], span_bytes, HexCase::kAny) ||
      !detail::ParseHex(fields[2], parent_bytes, HexCase::kAny) ||
      !detail::ParseHex(fields[3], flag_byte, HexCase::kAny))
  {
    return false;
  }
  trace_id = TraceId(trace_bytes);
  span_id  = SpanId(span_bytes);
  flags    = flag_byte[0];
  return trace_id.IsValid() && span_id.IsValid();
}
}  // namespace

context::Context JaegerPropagator::Extract(const context::propagation::TextMapCarrier &carrier,
                                           const context::Context &context) noexcept
{
  try
  {
    TraceId trace_id;
    SpanId span_id;
    uint8_t flags = 0;
    if (!Parse(detail::TrimBlanks(carrier.Get(kTraceHeader)), trace_id, span_id, flags))
    {
      return context;
    }
    // Flags of 0x02 (debug) alone still yield sampled; all other bits are dropped.
    const bool sampled = (flags & (kSampledBit | kDebugBit)) != 0;
    return detail::WithRemoteParent(context, trace_id, span_id,
                                    TraceFlags(sampled ? TraceFlags::kIsSampled : 0));
  }
  catch (...)
  {
    return context;
  }
}

void JaegerPropagator::Inject(context::propagation::TextMapCarrier &carrier,
                              const context::Context &context) noexcept
{
  const SpanContext span_context = detail::SpanContextToInject(context);
  if (!span_context.IsValid())
  {
    return;
  }
  constexpr std::size_t kTraceEnd = 2 * TraceId::kSize;
  constexpr std::size_t kSpanEnd  = kTraceEnd + 1 + 2 * SpanId::kSize;
  // The ids and their colon take 49 characters; ":0:" and the two flag digits bring the total to
  // 54.
  char header[kSpanEnd + 5];  // then ":0:" and two flag digits
  span_context.trace_id().ToLowerBase16(nostd::span<char, 2 * TraceId::kSize>(header, kTraceEnd));
  header[kTraceEnd] = ':';
  span_context.span_id().ToLowerBase16(
      nostd::span<char, 2 * SpanId::kSize>(header + kTraceEnd + 1, 2 * SpanId::kSize));
  header[kSpanEnd]     = ':';
  // The parent field is always written as a single 0.
  header[kSpanEnd + 1] = '0';
  header[kSpanEnd + 2] = ':';
  header[kSpanEnd + 3] = '0';
  // Only 00 or 01 is sent, so the debug bit never goes out.
  header[kSpanEnd + 4] = span_context.IsSampled() ? '1' : '0';
  carrier.Set(kTraceHeader, nostd::string_view(header, kSpanEnd + 5));
}

bool JaegerPropagator::Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept
{
  return callback(kTraceHeader);
}
}  // namespace nerivant::inline v1::trace::propagation
