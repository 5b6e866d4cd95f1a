#pragma once

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::trace::propagation
{
// B3, single-header form: "b3" = traceid-spanid[-sampling[-parentspanid]].
//
// Trace ids have 16 or 32 hex digits (a 64-bit id is left-padded with
// zeros), span ids 16; either case is read, lower case is written. Sampling
// is "1", "0" or "d" (debug, which implies sampled); without it the decision
// is deferred and the span context is not sampled. The parent span id is
// checked but not kept. A lone sampling state carries no ids and leaves the
// context unchanged, as does any malformed header.
//
// When "b3" is absent, Extract reads the multi-header form instead (see
// B3PropagatorMultiHeader), so a service accepts both while it writes one.
// Inject writes "b3" = traceid-spanid-sampled for a valid span context.
class B3Propagator final : public context::propagation::TextMapPropagator
{
public:
  static constexpr nostd::string_view kB3 = "b3";

  context::Context Extract(const context::propagation::TextMapCarrier &carrier,
                           const context::Context &context) noexcept override;

  void Inject(context::propagation::TextMapCarrier &carrier,
              const context::Context &context) noexcept override;

  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override;
};

// B3, multi-header form: "X-B3-TraceId", "X-B3-SpanId", "X-B3-Sampled"
// ("1"/"0", or the older "true"/"false"), "X-B3-Flags" ("1": debug, implies
// sampled) and "X-B3-ParentSpanId" (checked, not kept). Ids as in
// B3Propagator. Header names are looked up as written, in lower case, and
// through the carrier's Keys ignoring case.
//
// Inject writes the first three for a valid span context.
class B3PropagatorMultiHeader final : public context::propagation::TextMapPropagator
{
public:
  static constexpr nostd::string_view kTraceId      = "X-B3-TraceId";
  static constexpr nostd::string_view kSpanId       = "X-B3-SpanId";
  static constexpr nostd::string_view kSampled      = "X-B3-Sampled";
  static constexpr nostd::string_view kFlags        = "X-B3-Flags";
  static constexpr nostd::string_view kParentSpanId = "X-B3-ParentSpanId";

  context::Context Extract(const context::propagation::TextMapCarrier &carrier,
                           const context::Context &context) noexcept override;

  void Inject(context::propagation::TextMapCarrier &carrier,
              const context::Context &context) noexcept override;

  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override;
};
}  // namespace nerivant::inline v1::trace::propagation
