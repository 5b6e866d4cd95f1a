#pragma once

#include <cstddef>

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::baggage::propagation
{
// W3C Baggage: the "baggage" header, a comma-separated list of
// key=value[;property...] members.
//
// Extract skips members it cannot read (a key that is not a token, a value
// with characters outside the format's set, a malformed property) and
// percent-decodes values; decoded bytes that are not UTF-8 become U+FFFD.
// Properties are kept as metadata, blanks around them removed. The header's
// baggage replaces the context's; a header with no readable member leaves
// the context unchanged.
//
// Inject percent-encodes values (and "%" itself), skips entries whose name
// is not a token, and drops metadata that is not a property list.
//
// Limits, both directions: at most kMaxEntries members and kMaxBytes bytes
// of header. Members are taken in order while they fit; one that would pass
// the byte limit is dropped and later, shorter ones may still fit; after
// kMaxEntries members the rest is dropped. The header itself is never
// rejected as a whole for its size.
class BaggagePropagator final : public context::propagation::TextMapPropagator
{
public:
  static constexpr nostd::string_view kBaggageHeader = "baggage";
  static constexpr std::size_t kMaxEntries           = 180;
  static constexpr std::size_t kMaxBytes             = 8192;

  context::Context Extract(const context::propagation::TextMapCarrier &carrier,
                           const context::Context &context) noexcept override;

  void Inject(context::propagation::TextMapCarrier &carrier,
              const context::Context &context) noexcept override;

  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override;
};
}  // namespace nerivant::inline v1::baggage::propagation
