#pragma once

#include <memory>

#include "nerivant/trace/span_id.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::inline v1::sdk::trace
{
// Makes the ids of new traces and spans. Called on every span start from any
// thread, so implementations must be thread-safe and cheap.
class IdGenerator
{
public:
  virtual ~IdGenerator() = default;

  // Never the invalid (all zero) id.
  virtual nerivant::trace::TraceId GenerateTraceId() noexcept = 0;
  virtual nerivant::trace::SpanId GenerateSpanId() noexcept   = 0;
};

// Random ids from a fast generator per thread, seeded from the operating
// system's entropy (and reseeded in a forked child, so parent and child never
// repeat each other's ids). No lock and no shared state on the hot path. The
// low 56 bits of a trace id are uniformly random, which consistent
// probability sampling relies on.
class RandomIdGeneratorFactory
{
public:
  static std::unique_ptr<IdGenerator> Create();
};
}  // namespace nerivant::inline v1::sdk::trace
