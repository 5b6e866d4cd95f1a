#pragma once

#include <cstdint>

namespace nerivant::inline v1::trace
{
// The role of a span in a trace.
enum class SpanKind : uint8_t
{
  kInternal,
  kServer,
  kClient,
  kProducer,
  kConsumer,
};

// The kind's name in lower case ("internal", "server", ...), for readable
// and machine output alike.
constexpr const char *SpanKindName(SpanKind kind) noexcept
{
  switch (kind)
  {
    case SpanKind::kInternal:
      return "internal";
    case SpanKind::kServer:
      return "server";
    case SpanKind::kClient:
      return "client";
    case SpanKind::kProducer:
      return "producer";
    case SpanKind::kConsumer:
      return "consumer";
  }
  return "unknown";
}
}  // namespace nerivant::inline v1::trace
