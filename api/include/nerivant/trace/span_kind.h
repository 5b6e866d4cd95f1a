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
}  // namespace nerivant::inline v1::trace
