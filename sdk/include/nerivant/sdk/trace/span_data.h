#pragma once

// SpanData: a recordable that keeps everything it is given, in owned form,
// and lets exporters read it back.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/trace/recordable.h"

namespace nerivant::inline v1::sdk::trace
{
// Attributes in the order their keys were first set; setting a key again
// replaces its value in place.
using SpanAttributes = sdk::common::OrderedAttributes;

struct SpanDataEvent
{
  std::string name;
  std::chrono::system_clock::time_point timestamp;
  SpanAttributes attributes;
  std::uint32_t dropped_attributes_count = 0;
};

struct SpanDataLink
{
  nerivant::trace::SpanContext span_context;
  SpanAttributes attributes;
  std::uint32_t dropped_attributes_count = 0;
};

// The plain span record of the exporters that ship with the SDK (console,
// in-memory, file and wire formats). A value: copyable and movable.
//
// The resource and the instrumentation scope are kept by reference: they
// belong to the tracer provider and outlive every span it hands to an
// exporter's Export. An exporter that keeps spans after Export returns, and
// possibly after the provider is gone, rebinds them to copies it owns
// (SetResource, SetInstrumentationScope).
class SpanData final : public Recordable
{
public:
  // From a per-thread cache of freed records: spans are made and dropped at
  // a high rate, and the record of one is often freed on another thread.
  static void *operator new(std::size_t size);
  static void operator delete(void *memory, std::size_t size) noexcept;

  void SetIdentity(const nerivant::trace::SpanContext &span_context,
                   nerivant::trace::SpanId parent_span_id) noexcept override;
  bool IsSampled() const noexcept override { return span_context_.IsSampled(); }
  void SetName(nostd::string_view name) noexcept override;
  void SetSpanKind(nerivant::trace::SpanKind span_kind) noexcept override { kind_ = span_kind; }
  void SetAttribute(nostd::string_view key,
                    const nerivant::common::AttributeValue &value) noexcept override;
  void AddEvent(nostd::string_view name,
                std::chrono::system_clock::time_point timestamp,
                const nerivant::common::KeyValueIterable &attributes,
                std::uint32_t dropped_attributes_count) noexcept override;
  void AddLink(const nerivant::trace::SpanContext &span_context,
               const nerivant::common::KeyValueIterable &attributes,
               std::uint32_t dropped_attributes_count) noexcept override;
  void SetDroppedCounts(std::uint32_t attributes,
                        std::uint32_t events,
                        std::uint32_t links) noexcept override;
  void SetStatus(nerivant::trace::StatusCode code,
                 nostd::string_view description) noexcept override;
  void SetStartTime(std::chrono::system_clock::time_point start_time) noexcept override
  {
    start_time_ = start_time;
  }
  void SetDuration(std::chrono::nanoseconds duration) noexcept override { duration_ = duration; }
  void SetResource(const sdk::resource::Resource &resource) noexcept override
  {
    resource_ = &resource;
  }
  void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept override
  {
    scope_ = &scope;
  }

  const nerivant::trace::SpanContext &GetSpanContext() const noexcept { return span_context_; }
  nerivant::trace::TraceId GetTraceId() const noexcept { return span_context_.trace_id(); }
  nerivant::trace::SpanId GetSpanId() const noexcept { return span_context_.span_id(); }
  // Invalid for a root span.
  nerivant::trace::SpanId GetParentSpanId() const noexcept { return parent_span_id_; }
  const std::string &GetName() const noexcept { return name_; }
  nerivant::trace::SpanKind GetSpanKind() const noexcept { return kind_; }
  nerivant::trace::StatusCode GetStatus() const noexcept { return status_; }
  // Empty unless the status is kError.
  const std::string &GetStatusDescription() const noexcept { return status_description_; }
  std::chrono::system_clock::time_point GetStartTime() const noexcept { return start_time_; }
  std::chrono::nanoseconds GetDuration() const noexcept { return duration_; }
  const SpanAttributes &GetAttributes() const noexcept { return attributes_; }
  // The value of attribute `key`, or null.
  const sdk::common::OwnedAttributeValue *GetAttribute(nostd::string_view key) const noexcept;
  const std::vector<SpanDataEvent> &GetEvents() const noexcept { return events_; }
  const std::vector<SpanDataLink> &GetLinks() const noexcept { return links_; }
  std::uint32_t GetDroppedAttributesCount() const noexcept { return dropped_attributes_; }
  std::uint32_t GetDroppedEventsCount() const noexcept { return dropped_events_; }
  std::uint32_t GetDroppedLinksCount() const noexcept { return dropped_links_; }
  // Null until set.
  const sdk::resource::Resource *GetResource() const noexcept { return resource_; }
  const sdk::instrumentationscope::InstrumentationScope *GetInstrumentationScope() const noexcept
  {
    return scope_;
  }

private:
  nerivant::trace::SpanContext span_context_;
  nerivant::trace::SpanId parent_span_id_;
  std::string name_;
  nerivant::trace::SpanKind kind_     = nerivant::trace::SpanKind::kInternal;
  nerivant::trace::StatusCode status_ = nerivant::trace::StatusCode::kUnset;
  std::string status_description_;
  std::chrono::system_clock::time_point start_time_;
  std::chrono::nanoseconds duration_{0};
  SpanAttributes attributes_;
  std::vector<SpanDataEvent> events_;
  std::vector<SpanDataLink> links_;
  std::uint32_t dropped_attributes_                             = 0;
  std::uint32_t dropped_events_                                 = 0;
  std::uint32_t dropped_links_                                  = 0;
  const sdk::resource::Resource *resource_                      = nullptr;
  const sdk::instrumentationscope::InstrumentationScope *scope_ = nullptr;
};
}  // namespace nerivant::inline v1::sdk::trace
