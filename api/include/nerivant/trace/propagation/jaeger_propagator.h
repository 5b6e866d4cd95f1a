#pragma once

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::trace::propagation
{
// Jaeger: "uber-trace-id" = traceid:spanid:parentspanid:flags.
//
// Ids are hex of up to 32 (trace) and 16 (span, parent) digits, either
// case; shorter ones are left-padded with zeros. Zero trace or span ids are
// invalid. Flags are one byte in one or two hex digits: bit 1 sampled, bit 2
// debug (which implies sampled). A URL-encoded separator ("%3A") is read as
// ":". Anything malformed leaves the context unchanged. The parent span id
// is checked but not kept.
//
// Inject writes 32-digit trace id, 16-digit span id, parent "0" and flags
// "01" or "00" for a valid span context.
class JaegerPropagator final : public context::propagation::TextMapPropagator
{
public:
  static constexpr nostd::string_view kTraceHeader = "uber-trace-id";

  context::Context Extract(const context::propagation::TextMapCarrier &carrier,
                           const context::Context &context) noexcept override;

  void Inject(context::propagation::TextMapCarrier &carrier,
              const context::Context &context) noexcept override;

  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override;
};
}  // namespace nerivant::inline v1::trace::propagation
