/*
 * Reads and writes the traceparent and tracestate headers. ParseTraceParent checks traceparent at
 * fixed offsets and accepts lowercase hex only. Extract attaches the result, with the parsed
 * tracestate, as a remote parent and returns the incoming context unchanged on any failure. Inject
 * writes version 00 into a fixed-size buffer using the same offsets, and adds tracestate only when
 * the span carries a non-empty one.
 */
#include "nerivant/trace/propagation/http_trace_context.h"

#include <string>

#include "propagation_helpers.h"

namespace nerivant::inline v1::trace::propagation
{
namespace
{
using detail::HexCase;

// version "-" trace-id "-" parent-id "-" trace-flags
constexpr std::size_t kVersionSize  = 2;
// Offsets into "vv-<32 digits>-<16 digits>-xx": the trace id starts at 3, the span id at 3 + 32 +
// 1 = 36 and the flags at 36 + 16 + 1 = 53, so the whole header is 53 + 2 = 55 characters.
constexpr std::size_t kTraceIdStart = 3;
constexpr std::size_t kSpanIdStart  = kTraceIdStart + 2 * TraceId::kSize + 1;
constexpr std::size_t kFlagsStart   = kSpanIdStart + 2 * SpanId::kSize + 1;
constexpr std::size_t kHeaderSize   = kFlagsStart + 2;

bool ParseTraceParent(nostd::string_view header,
                      TraceId &trace_id,
                      SpanId &span_id,
                      TraceFlags &flags) noexcept
{
  // The length check comes first, so every fixed index read below is in bounds.
  // header[kHeaderSize] is read only when the header is longer.
  if (header.size() < kHeaderSize)
  {
    return false;
  }
  const nostd::string_view version = header.substr(0, kVersionSize);
  // Version "ff" is refused, and so is uppercase hex such as "0A".
  if (!detail::IsHex(version, HexCase::kLowerOnly) || version == "ff")
  {
    return false;
  }
  // Version 00 has exactly four fields; a later version may append fields,
  // which this reader does not know and skips.
  if (version == "00" ? header.size() != kHeaderSize
                      : header.size() > kHeaderSize && header[kHeaderSize] != '-')
  {
    return false;
  }
  // The three dash positions are checked directly. The hex fields between them are then parsed at
  // exact widths, so no field can be short or padded.
  if (header[kTraceIdStart - 1] != '-' || header[kSpanIdStart - 1] != '-' ||
      header[kFlagsStart - 1] != '-')
  {
    return false;
  }
  uint8_t trace_bytes[TraceId::kSize];
  uint8_t span_bytes[SpanId::kSize];
  uint8_t flag_byte[1];
  if (!detail::ParseHex(header.substr(kTraceIdStart, 2 * TraceId::kSize), trace_bytes,
                        HexCase::kLowerOnly) ||
      !detail::ParseHex(header.substr(kSpanIdStart, 2 * SpanId::kSize), span_bytes,
                        HexCase::kLowerOnly) ||
      !detail::ParseHex(header.substr(kFlagsStart, 2), flag_byte, HexCase::kLowerOnly))
  {
    return false;
  }
  trace_id = TraceId(trace_bytes);
  span_id  = SpanId(span_bytes);
  flags    = TraceFlags(flag_byte[0]);
  // All eight flag bits are kept. Ids that IsValid rejects fail here even though they parsed.
  return trace_id.IsValid() && span_id.IsValid();
}
}  // namespace

context::Context HttpTraceContext::Extract(const context::propagation::TextMapCarrier &carrier,
                                           const context::Context &context) noexcept
{
  try
  {
    TraceId trace_id;
    SpanId span_id;
    TraceFlags flags;
    if (!ParseTraceParent(detail::TrimBlanks(carrier.Get(kTraceParent)), trace_id, span_id, flags))
    {
      return context;
    }
    // tracestate is parsed only once traceparent has passed.
    return detail::WithRemoteParent(context, trace_id, span_id, flags,
                                    TraceState::FromHeader(carrier.Get(kTraceState)));
  }
  catch (...)
  {
    return context;
  }
}

void HttpTraceContext::Inject(context::propagation::TextMapCarrier &carrier,
                              const context::Context &context) noexcept
{
  try
  {
    const SpanContext span_context = detail::SpanContextToInject(context);
    if (!span_context.IsValid())
    {
      return;
    }
    // Not NUL-terminated: exactly 55 characters, passed on with an explicit length.
    char header[kHeaderSize];
    header[0]                 = '0';
    header[1]                 = '0';
    header[kTraceIdStart - 1] = '-';
    header[kSpanIdStart - 1]  = '-';
    header[kFlagsStart - 1]   = '-';
    span_context.trace_id().ToLowerBase16(
        nostd::span<char, 2 * TraceId::kSize>(header + kTraceIdStart, 2 * TraceId::kSize));
    span_context.span_id().ToLowerBase16(
        nostd::span<char, 2 * SpanId::kSize>(header + kSpanIdStart, 2 * SpanId::kSize));
    // The flags go out as two lowercase hex digits at offset 53.
    span_context.trace_flags().ToLowerBase16(nostd::span<char, 2>(header + kFlagsStart, 2));
    carrier.Set(kTraceParent, nostd::string_view(header, kHeaderSize));

    const auto &trace_state = span_context.trace_state();
    // trace_state may be null, and an empty one writes no header rather than an empty tracestate.
    if (trace_state && !trace_state->Empty())
    {
      carrier.Set(kTraceState, trace_state->ToHeader());
    }
  }
  catch (...)
  {
    // Only allocation can fail here; the message then goes without the header.
  }
}

bool HttpTraceContext::Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept
{
  // Names are listed in the order Inject writes them; a false from the callback stops before
  // tracestate.
  return callback(kTraceParent) && callback(kTraceState);
}
}  // namespace nerivant::inline v1::trace::propagation
