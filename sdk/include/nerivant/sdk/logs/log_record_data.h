#pragma once

// LogRecordData: a recordable that keeps everything it is given, in owned
// form, and lets exporters read it back.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/logs/recordable.h"

namespace nerivant::inline v1::sdk::logs
{
// The plain log record of the exporters that ship with the SDK (console,
// in-memory, file and wire formats). A value: copyable and movable.
//
// The resource and the instrumentation scope are kept by reference: they
// belong to the logger provider and outlive every record it hands to an
// exporter's Export. An exporter that keeps records after Export returns,
// and possibly after the provider is gone, rebinds them to copies it owns
// (SetResource, SetInstrumentationScope).
class LogRecordData final : public Recordable
{
public:
  // From a per-thread cache of freed records: records are made and dropped
  // at a high rate, and one is often freed on another thread.
  static void *operator new(std::size_t size);
  static void operator delete(void *memory, std::size_t size) noexcept;

  void SetTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override
  {
    timestamp_ = timestamp;
  }
  void SetObservedTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override
  {
    observed_timestamp_ = timestamp;
  }
  void SetSeverity(nerivant::logs::Severity severity) noexcept override { severity_ = severity; }
  void SetBody(const nerivant::common::AttributeValue &body) noexcept override;
  void SetAttribute(nostd::string_view key,
                    const nerivant::common::AttributeValue &value) noexcept override;
  void SetEventName(nostd::string_view name) noexcept override;
  void SetTraceId(const nerivant::trace::TraceId &trace_id) noexcept override
  {
    trace_id_ = trace_id;
  }
  void SetSpanId(const nerivant::trace::SpanId &span_id) noexcept override { span_id_ = span_id; }
  void SetTraceFlags(const nerivant::trace::TraceFlags &trace_flags) noexcept override
  {
    trace_flags_ = trace_flags;
  }
  void SetResource(const sdk::resource::Resource &resource) noexcept override
  {
    resource_ = &resource;
  }
  void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept override
  {
    scope_ = &scope;
  }
  void SetDroppedAttributesCount(std::uint32_t count) noexcept override
  {
    dropped_attributes_ = count;
  }

  // The epoch until set; a logger sets both when the record is emitted
  // (the timestamp to the observed one when none was given).
  std::chrono::system_clock::time_point GetTimestamp() const noexcept { return timestamp_; }
  std::chrono::system_clock::time_point GetObservedTimestamp() const noexcept
  {
    return observed_timestamp_;
  }
  // kInvalid when none was given.
  nerivant::logs::Severity GetSeverity() const noexcept { return severity_; }
  // SeverityText of the severity ("INFO", ...); empty when none was given.
  nostd::string_view GetSeverityText() const noexcept;
  // Null when no body was given.
  const sdk::common::OwnedAttributeValue *GetBody() const noexcept
  {
    return has_body_ ? &body_ : nullptr;
  }
  // In the order their keys were first set.
  const sdk::common::OrderedAttributes &GetAttributes() const noexcept { return attributes_; }
  // The value of attribute `key`, or null.
  const sdk::common::OwnedAttributeValue *GetAttribute(nostd::string_view key) const noexcept;
  std::uint32_t GetDroppedAttributesCount() const noexcept { return dropped_attributes_; }
  // Empty unless the record is an event.
  const std::string &GetEventName() const noexcept { return event_name_; }
  // Invalid (all zero) when the record was written outside any span.
  const nerivant::trace::TraceId &GetTraceId() const noexcept { return trace_id_; }
  const nerivant::trace::SpanId &GetSpanId() const noexcept { return span_id_; }
  nerivant::trace::TraceFlags GetTraceFlags() const noexcept { return trace_flags_; }
  // Null until set.
  const sdk::resource::Resource *GetResource() const noexcept { return resource_; }
  const sdk::instrumentationscope::InstrumentationScope *GetInstrumentationScope() const noexcept
  {
    return scope_;
  }

private:
  std::chrono::system_clock::time_point timestamp_;
  std::chrono::system_clock::time_point observed_timestamp_;
  nerivant::logs::Severity severity_ = nerivant::logs::Severity::kInvalid;
  bool has_body_                     = false;
  nerivant::trace::TraceFlags trace_flags_;
  std::uint32_t dropped_attributes_ = 0;
  sdk::common::OwnedAttributeValue body_;
  sdk::common::OrderedAttributes attributes_;
  std::string event_name_;
  nerivant::trace::TraceId trace_id_;
  nerivant::trace::SpanId span_id_;
  const sdk::resource::Resource *resource_                      = nullptr;
  const sdk::instrumentationscope::InstrumentationScope *scope_ = nullptr;
};
}  // namespace nerivant::inline v1::sdk::logs
