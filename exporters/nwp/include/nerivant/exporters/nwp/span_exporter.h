#pragma once

// The nwp span exporter over any transport: each span is recorded straight
// into its wire form, and an export sends the batch as one request, grouped
// by resource and scope, without copying the spans.

#include <cstdint>
#include <memory>

#include "nerivant/exporters/nwp/lent_exporter.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::exporters::nwp
{
// A span as an nwp Span message. Every string passes through SetUtf8; ids
// and flags are copied as bytes; the end time is start + duration (never
// before the start); an unset status leaves `status` absent, and a
// description is kept only with an error status. The resource and scope are
// kept by address (they outlive the span's export, see Recordable) and
// become the request's resource and scope entries.
class SpanRecordable final : public sdk::trace::Recordable
{
public:
  SpanRecordable();
  ~SpanRecordable() override;
  SpanRecordable(const SpanRecordable &)            = delete;
  SpanRecordable &operator=(const SpanRecordable &) = delete;

  void SetIdentity(const nerivant::trace::SpanContext &span_context,
                   nerivant::trace::SpanId parent_span_id) noexcept override;
  bool IsSampled() const noexcept override;
  void SetName(nostd::string_view name) noexcept override;
  void SetSpanKind(nerivant::trace::SpanKind span_kind) noexcept override;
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
  void SetStartTime(std::chrono::system_clock::time_point start_time) noexcept override;
  void SetDuration(std::chrono::nanoseconds duration) noexcept override;
  void SetResource(const sdk::resource::Resource &resource) noexcept override;
  void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept override;

  const wire::Span &span() const noexcept { return span_; }
  // Lent to a request (see LentRequest); stays owned by this recordable.
  wire::Span *mutable_span() noexcept { return &span_; }
  // Null until set.
  const sdk::resource::Resource *resource() const noexcept { return resource_; }
  const sdk::instrumentationscope::InstrumentationScope *scope() const noexcept { return scope_; }

private:
  void SetEndTime() noexcept;

  // The span and everything in it are allocated from `arena_`, whose first
  // block is this record's own memory: a usual span costs no allocation
  // beyond the record, and all of it is freed at once.
  alignas(std::max_align_t) char initial_block_[kRecordBlockSize];
  google::protobuf::Arena arena_;
  wire::Span &span_;
  std::int64_t duration_nanos_{0};
  const sdk::resource::Resource *resource_                      = nullptr;
  const sdk::instrumentationscope::InstrumentationScope *scope_ = nullptr;
};

// How a batch of SpanRecordables becomes one ExportSpansRequest.
struct SpanShape
{
  using Request                           = wire::ExportSpansRequest;
  using ResourceEntry                     = wire::ResourceSpans;
  using ScopeEntry                        = wire::ScopeSpans;
  using Kind                              = SpanRecordable;
  using Exporter                          = sdk::trace::SpanExporter;
  using Record                            = sdk::trace::Recordable;
  using Response                          = wire::ExportSpansResponse;
  static constexpr const char *kItems     = "spans";
  static constexpr const char *kLogPrefix = "[Nwp Span Exporter] ";
  static ResourceEntry *AddResource(Request *request) { return request->add_resource_spans(); }
  static ScopeEntry *AddScope(ResourceEntry *entry) { return entry->add_scope_spans(); }
  static void Lend(ScopeEntry *entry, Kind *span)
  {
    entry->mutable_spans()->UnsafeArenaAddAllocated(span->mutable_span());
  }
};
using SpanRequest = LentRequest<SpanShape>;

// The nwp span exporter over any transport (see LentExporter).
using NwpSpanExporter = LentExporter<SpanShape>;
extern template class LentExporter<SpanShape>;
}  // namespace nerivant::inline v1::exporters::nwp
