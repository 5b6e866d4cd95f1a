#pragma once

#include <chrono>
#include <cstdint>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/span_id.h"
#include "nerivant/trace/span_kind.h"
#include "nerivant/trace/status_code.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
class InstrumentationScope;
}  // namespace nerivant::inline v1::sdk::instrumentationscope

namespace nerivant::inline v1::sdk::trace
{
// The data of one span as the SDK hands it from processors to an exporter.
// Each exporter makes its own kind (MakeRecordable), so it can store the
// span directly in its wire form instead of converting later. The SDK calls
// the setters from the span's lifetime, one thread at a time; values passed
// by view are only valid during the call and must be copied.
//
// The SDK applies the span limits before anything reaches a recordable:
// attributes, events and links arrive already counted and truncated, and
// what the limits dropped arrives as counts (per event and per link with
// each of them, for the span in SetDroppedCounts), so wire formats can
// report them.
class Recordable
{
public:
  virtual ~Recordable() = default;

  // The span's own context and its parent's span id (invalid for a root).
  virtual void SetIdentity(const nerivant::trace::SpanContext &span_context,
                           nerivant::trace::SpanId parent_span_id) noexcept = 0;

  // The sampled flag of the context SetIdentity received: the standard
  // processors hand only sampled spans to their exporters.
  virtual bool IsSampled() const noexcept = 0;

  virtual void SetName(nostd::string_view name) noexcept = 0;

  virtual void SetSpanKind(nerivant::trace::SpanKind span_kind) noexcept = 0;

  // A key set twice keeps the last value.
  virtual void SetAttribute(nostd::string_view key,
                            const nerivant::common::AttributeValue &value) noexcept = 0;

  // `dropped_attributes_count` attributes of the event (or link) were over
  // the per-event (per-link) limit and are not in `attributes`.
  virtual void AddEvent(nostd::string_view name,
                        std::chrono::system_clock::time_point timestamp,
                        const nerivant::common::KeyValueIterable &attributes,
                        std::uint32_t dropped_attributes_count) noexcept = 0;
  virtual void AddLink(const nerivant::trace::SpanContext &span_context,
                       const nerivant::common::KeyValueIterable &attributes,
                       std::uint32_t dropped_attributes_count) noexcept  = 0;

  // What the span's limits dropped over its whole life; set once, at End.
  virtual void SetDroppedCounts(std::uint32_t attributes,
                                std::uint32_t events,
                                std::uint32_t links) noexcept = 0;

  virtual void SetStatus(nerivant::trace::StatusCode code,
                         nostd::string_view description) noexcept = 0;

  // Start on the wall clock; the duration is measured on the steady clock,
  // so the end time is start + duration.
  virtual void SetStartTime(std::chrono::system_clock::time_point start_time) noexcept = 0;
  virtual void SetDuration(std::chrono::nanoseconds duration) noexcept                 = 0;

  // The resource and scope outlive every recordable of their tracer
  // provider while the SDK holds it, including an export still running
  // after the provider is gone, so an implementation may keep references
  // to them. An exporter that keeps recordables after Export returns copies
  // what it needs.
  virtual void SetResource(const sdk::resource::Resource &resource) noexcept = 0;
  virtual void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept = 0;
};
}  // namespace nerivant::inline v1::sdk::trace
