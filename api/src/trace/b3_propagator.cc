/*
 * Reads and writes B3 trace headers, in the single "b3" form and in the multi-header X-B3 form.
 * B3Propagator::Extract reads "b3" and turns to the multi-header reader only when that header is
 * absent or blank; B3PropagatorMultiHeader reads only the multi form. Both readers pass a parsed
 * trace id, span id and sampling flag to WithRemoteParent. On any malformed value or thrown
 * exception they return the incoming context unchanged. Injection takes the span from the given
 * context, always writes a 32-digit lowercase trace id, and writes nothing when that span context
 * is invalid.
 */
#include "nerivant/trace/propagation/b3_propagator.h"

#include <cctype>
#include <string>

#include "propagation_helpers.h"

namespace nerivant::inline v1::trace::propagation
{
namespace
{
using detail::HexCase;

constexpr uint8_t kSampled    = TraceFlags::kIsSampled;
constexpr uint8_t kNotSampled = 0;

// 16 or 32 digits; a 64-bit id fills the low half of the trace id.
bool ParseTraceId(nostd::string_view hex, TraceId &trace_id) noexcept
{
  // ParseHex left-pads, so 16 digits land in the last 8 bytes and read back as 16 zeros followed
  // by those digits, as the tests' padded id shows. Any other length or any non-hex digit fails
  // before IsValid is consulted.
  uint8_t bytes[TraceId::kSize];
  if ((hex.size() != 16 && hex.size() != 32) || !detail::ParseHex(hex, bytes, HexCase::kAny))
  {
    return false;
  }
  trace_id = TraceId(bytes);
  return trace_id.IsValid();
}

bool ParseSpanId(nostd::string_view hex, SpanId &span_id) noexcept
{
  uint8_t bytes[SpanId::kSize];
  if (hex.size() != 16 || !detail::ParseHex(hex, bytes, HexCase::kAny))
  {
    return false;
  }
  span_id = SpanId(bytes);
  return span_id.IsValid();
}

// Only the shape is checked: a parent id that passes is not stored in the extracted context.
bool IsParentSpanId(nostd::string_view hex) noexcept
{
  return hex.size() == 16 && detail::IsHex(hex, HexCase::kAny);
}

bool EqualsIgnoringCase(nostd::string_view a, nostd::string_view b) noexcept
{
  if (a.size() != b.size())
  {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    // The cast to unsigned char keeps tolower defined for bytes above 0x7F.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
    {
      return false;
    }
  }
  return true;
}

// The value of a header whose name may arrive in any case: as written, in
// lower case (the form of HTTP/2 and of many maps), then by the carrier's
// own names.
nostd::string_view GetAnyCase(const context::propagation::TextMapCarrier &carrier,
                              nostd::string_view name)
{
  nostd::string_view value = carrier.Get(name);
  if (!value.empty())
  {
    return value;
  }
  // For example, "X-B3-TraceId" is looked up here as "x-b3-traceid".
  std::string lower(name);
  for (char &c : lower)
  {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  value = carrier.Get(lower);
  if (!value.empty())
  {
    return value;
  }
  // As a last resort every key is walked. Returning false stops the walk at the first
  // case-insensitive match, so "X-b3-TRACEID" is still found; if no key matches, value stays
  // empty.
  carrier.Keys(
      [&](nostd::string_view key)
      {
        if (EqualsIgnoringCase(key, name))
        {
          value = carrier.Get(key);
          return false;
        }
        return true;
      });
  return value;
}

context::Context ExtractSingle(nostd::string_view header, const context::Context &context)
{
  // Up to four fields; a fifth separator makes the header malformed.
  nostd::string_view fields[4];
  std::size_t count = 0;
  std::size_t start = 0;
  while (true)
  {
    // This point is reached again only after a field ended at a dash, so count == 4 means a fifth
    // field follows: "T-S-1-P-extra" is rejected here.
    if (count == 4)
    {
      return context;
    }
    const auto dash = header.find('-', start);
    // For the last field dash is npos, which substr reads as "to the end"; otherwise the length is
    // the gap up to the dash. An empty field, as in "T--1", is kept and later fails its parser.
    fields[count++] = header.substr(start, dash == nostd::string_view::npos ? dash : dash - start);
    if (dash == nostd::string_view::npos)
    {
      break;
    }
    start = dash + 1;
  }

  TraceId trace_id;
  SpanId span_id;
  if (count < 2 || !ParseTraceId(fields[0], trace_id) || !ParseSpanId(fields[1], span_id))
  {
    return context;  // also a lone sampling state, which names no span
  }
  uint8_t flags = kNotSampled;  // a deferred decision
  if (count >= 3)
  {
    // Only "1", "d" (debug, counted as sampled) and "0" are accepted. An empty third field from a
    // trailing dash, or "true", falls through to the rejection below.
    if (fields[2] == "1" || fields[2] == "d")
    {
      flags = kSampled;
    }
    else if (fields[2] != "0")
    {
      return context;
    }
  }
  if (count == 4 && !IsParentSpanId(fields[3]))
  {
    return context;
  }
  return detail::WithRemoteParent(context, trace_id, span_id, TraceFlags(flags));
}

context::Context ExtractMulti(const context::propagation::TextMapCarrier &carrier,
                              const context::Context &context)
{
  using Multi = B3PropagatorMultiHeader;
  TraceId trace_id;
  SpanId span_id;
  // Both ids are required. Each value is trimmed of blanks first, and the same 16-or-32 digit rule
  // as the single form applies.
  if (!ParseTraceId(detail::TrimBlanks(GetAnyCase(carrier, Multi::kTraceId)), trace_id) ||
      !ParseSpanId(detail::TrimBlanks(GetAnyCase(carrier, Multi::kSpanId)), span_id))
  {
    return context;
  }
  // The parent id is optional, but if present it must be 16 hex digits or the whole extraction
  // fails.
  const nostd::string_view parent = detail::TrimBlanks(GetAnyCase(carrier, Multi::kParentSpanId));
  if (!parent.empty() && !IsParentSpanId(parent))
  {
    return context;
  }
  uint8_t flags                    = kNotSampled;  // a deferred decision
  const nostd::string_view sampled = detail::TrimBlanks(GetAnyCase(carrier, Multi::kSampled));
  // The multi form also accepts "true" and "false". Any other non-empty value, such as "yes",
  // rejects the headers.
  if (sampled == "1" || sampled == "true")
  {
    flags = kSampled;
  }
  else if (!sampled.empty() && sampled != "0" && sampled != "false")
  {
    return context;
  }
  // X-B3-Flags "1" marks debug and overrides even an explicit "0" or "false" in X-B3-Sampled.
  if (detail::TrimBlanks(GetAnyCase(carrier, Multi::kFlags)) == "1")
  {
    flags = kSampled;  // debug
  }
  return detail::WithRemoteParent(context, trace_id, span_id, TraceFlags(flags));
}

struct Ids
{
  // Raw digits with no terminating NUL: every use passes sizeof of the array as the length.
  char trace_id[2 * TraceId::kSize];
  char span_id[2 * SpanId::kSize];
};

Ids ToHex(const SpanContext &span_context) noexcept
{
  Ids ids;
  span_context.trace_id().ToLowerBase16(ids.trace_id);
  span_context.span_id().ToLowerBase16(ids.span_id);
  return ids;
}
}  // namespace

context::Context B3Propagator::Extract(const context::propagation::TextMapCarrier &carrier,
                                       const context::Context &context) noexcept
{
  try
  {
    // The lookup uses the exact name only. Any non-blank value, even an unreadable one, is the
    // only source consulted.
    const nostd::string_view header = detail::TrimBlanks(carrier.Get(kB3));
    return header.empty() ? ExtractMulti(carrier, context) : ExtractSingle(header, context);
  }
  catch (...)
  {
    return context;
  }
}

void B3Propagator::Inject(context::propagation::TextMapCarrier &carrier,
                          const context::Context &context) noexcept
{
  try
  {
    const SpanContext span_context = detail::SpanContextToInject(context);
    if (!span_context.IsValid())
    {
      return;
    }
    const Ids ids = ToHex(span_context);
    std::string header;
    // The header is 32 + 1 + 16 + 2 = 51 characters; sizeof(ids) + 4 = 52 covers it, so the
    // appends do not reallocate.
    header.reserve(sizeof(ids) + 4);
    header.append(ids.trace_id, sizeof(ids.trace_id))
        .append(1, '-')
        .append(ids.span_id, sizeof(ids.span_id))
        .append(span_context.IsSampled() ? "-1" : "-0");
    carrier.Set(kB3, header);
  }
  catch (...)
  {
    // Only allocation can fail here; the message then goes without the header.
  }
}

bool B3Propagator::Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept
{
  return callback(kB3);
}

context::Context B3PropagatorMultiHeader::Extract(
    const context::propagation::TextMapCarrier &carrier,
    const context::Context &context) noexcept
{
  try
  {
    return ExtractMulti(carrier, context);
  }
  catch (...)
  {
    return context;
  }
}

void B3PropagatorMultiHeader::Inject(context::propagation::TextMapCarrier &carrier,
                                     const context::Context &context) noexcept
{
  const SpanContext span_context = detail::SpanContextToInject(context);
  if (!span_context.IsValid())
  {
    return;
  }
  const Ids ids = ToHex(span_context);
  carrier.Set(kTraceId, nostd::string_view(ids.trace_id, sizeof(ids.trace_id)));
  carrier.Set(kSpanId, nostd::string_view(ids.span_id, sizeof(ids.span_id)));
  // Only the three headers listed by Fields are written; no parent id is sent.
  carrier.Set(kSampled, span_context.IsSampled() ? "1" : "0");
}

bool B3PropagatorMultiHeader::Fields(
    nostd::function_ref<bool(nostd::string_view)> callback) const noexcept
{
  // The && chain stops calling as soon as the callback returns false.
  return callback(kTraceId) && callback(kSpanId) && callback(kSampled);
}
}  // namespace nerivant::inline v1::trace::propagation
