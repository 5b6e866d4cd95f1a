#pragma once

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::trace::propagation
{
// W3C Trace Context: the "traceparent" and "tracestate" headers.
//
// Extract reads "traceparent" = version-traceid-parentid-flags in lower-case
// hex. Version "ff" is invalid; "00" must be exactly 55 characters; a later
// version is read by its first four fields, and anything after them must
// start with "-". Zero ids are invalid. On success the context gets a remote
// span context carrying "tracestate" (empty when that header is malformed);
// otherwise the context is returned unchanged.
//
// Inject writes both headers for a valid span context, "tracestate" only
// when the state is not empty, always as version 00.
class HttpTraceContext final : public context::propagation::TextMapPropagator
{
public:
  static constexpr nostd::string_view kTraceParent = "traceparent";
  static constexpr nostd::string_view kTraceState  = "tracestate";

  context::Context Extract(const context::propagation::TextMapCarrier &carrier,
                           const context::Context &context) noexcept override;

  void Inject(context::propagation::TextMapCarrier &carrier,
              const context::Context &context) noexcept override;

  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override;
};
}  // namespace nerivant::inline v1::trace::propagation
