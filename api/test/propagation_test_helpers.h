#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "nerivant/context/propagation/text_map_carrier.h"
#include "nerivant/trace/default_span.h"
#include "nerivant/trace/span_in_context.h"

namespace nerivant::test
{
// A carrier over an ordered map with exact (case-sensitive) names, so tests
// see precisely which headers a propagator reads and writes.
class MapCarrier final : public context::propagation::TextMapCarrier
{
public:
  MapCarrier() = default;
  explicit MapCarrier(std::map<std::string, std::string> initial) : headers(std::move(initial)) {}

  nostd::string_view Get(nostd::string_view key) const noexcept override
  {
    const auto it = headers.find(std::string(key));
    return it == headers.end() ? nostd::string_view{} : nostd::string_view(it->second);
  }

  void Set(nostd::string_view key, nostd::string_view value) noexcept override
  {
    headers[std::string(key)] = std::string(value);
  }

  bool Keys(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override
  {
    for (const auto &entry : headers)
    {
      if (!callback(entry.first))
      {
        return false;
      }
    }
    return true;
  }

  std::map<std::string, std::string> headers;
};

inline std::string Hex(const trace::TraceId &id)
{
  char buffer[2 * trace::TraceId::kSize];
  id.ToLowerBase16(buffer);
  return std::string(buffer, sizeof(buffer));
}

inline std::string Hex(const trace::SpanId &id)
{
  char buffer[2 * trace::SpanId::kSize];
  id.ToLowerBase16(buffer);
  return std::string(buffer, sizeof(buffer));
}

// Parses lower-case hex of exactly the id's width; test input only.
template <class Id>
Id IdFromHex(const std::string &hex)
{
  uint8_t bytes[Id::kSize] = {};
  for (int i = 0; i < Id::kSize; ++i)
  {
    bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  }
  return Id(bytes);
}

// A context whose span carries these ids, flags and trace state.
inline context::Context ContextWithSpan(const std::string &trace_hex,
                                        const std::string &span_hex,
                                        uint8_t flags,
                                        const std::string &trace_state = "")
{
  return trace::SetSpan(
      context::Context{},
      std::make_shared<trace::DefaultSpan>(trace::SpanContext(
          IdFromHex<trace::TraceId>(trace_hex), IdFromHex<trace::SpanId>(span_hex),
          trace::TraceFlags(flags), false, trace::TraceState::FromHeader(trace_state))));
}

// The span context a context carries (invalid when none).
inline trace::SpanContext SpanContextOf(const context::Context &context)
{
  return trace::GetSpan(context)->GetContext();
}

// What an extract found, as text, so a table can state it in one string:
// "trace-span-flags" in lower-case hex ("" when nothing valid), with
// " remote" when the span context is remote.
inline std::string Describe(const trace::SpanContext &span_context)
{
  if (!span_context.IsValid())
  {
    return "";
  }
  char flags[2];
  span_context.trace_flags().ToLowerBase16(flags);
  return Hex(span_context.trace_id()) + "-" + Hex(span_context.span_id()) + "-" +
         std::string(flags, 2) + (span_context.IsRemote() ? " remote" : "");
}
}  // namespace nerivant::test
