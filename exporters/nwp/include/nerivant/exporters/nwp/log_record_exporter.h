#pragma once

// The nwp log record exporter over any transport: each record is written
// straight into its wire form, and an export sends the batch as one request,
// grouped by resource and scope, without copying the records.

#include <cstdint>
#include <memory>

#include "nerivant/exporters/nwp/lent_exporter.h"
#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::exporters::nwp
{
// A log record as an nwp LogRecord. Every string passes through SetUtf8;
// the body keeps its kind (see SetAnyValue); invalid trace and span ids are
// left empty, as outside a span; a severity outside the protocol's range is
// unspecified. The resource and scope are kept by address (they outlive the
// record's export) and become the request's resource and scope entries.
class LogRecordable final : public sdk::logs::Recordable
{
public:
  LogRecordable();
  ~LogRecordable() override;
  LogRecordable(const LogRecordable &)            = delete;
  LogRecordable &operator=(const LogRecordable &) = delete;

  void SetTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override;
  void SetObservedTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override;
  void SetSeverity(nerivant::logs::Severity severity) noexcept override;
  void SetBody(const nerivant::common::AttributeValue &body) noexcept override;
  void SetAttribute(nostd::string_view key,
                    const nerivant::common::AttributeValue &value) noexcept override;
  void SetEventName(nostd::string_view name) noexcept override;
  void SetTraceId(const nerivant::trace::TraceId &trace_id) noexcept override;
  void SetSpanId(const nerivant::trace::SpanId &span_id) noexcept override;
  void SetTraceFlags(const nerivant::trace::TraceFlags &trace_flags) noexcept override;
  void SetResource(const sdk::resource::Resource &resource) noexcept override;
  void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept override;
  void SetDroppedAttributesCount(std::uint32_t count) noexcept override;

  const wire::LogRecord &record() const noexcept { return record_; }
  // Lent to a request (see LentRequest); stays owned by this recordable.
  wire::LogRecord *mutable_record() noexcept { return &record_; }
  // Null until set.
  const sdk::resource::Resource *resource() const noexcept { return resource_; }
  const sdk::instrumentationscope::InstrumentationScope *scope() const noexcept { return scope_; }

private:
  // As in SpanRecordable: the record lives on an arena that starts here.
  alignas(std::max_align_t) char initial_block_[kRecordBlockSize];
  google::protobuf::Arena arena_;
  wire::LogRecord &record_;
  const sdk::resource::Resource *resource_                      = nullptr;
  const sdk::instrumentationscope::InstrumentationScope *scope_ = nullptr;
};

// How a batch of LogRecordables becomes one ExportLogsRequest.
struct LogRecordShape
{
  using Request                           = wire::ExportLogsRequest;
  using ResourceEntry                     = wire::ResourceLogs;
  using ScopeEntry                        = wire::ScopeLogs;
  using Kind                              = LogRecordable;
  using Exporter                          = sdk::logs::LogRecordExporter;
  using Record                            = sdk::logs::Recordable;
  using Response                          = wire::ExportLogsResponse;
  static constexpr const char *kItems     = "log records";
  static constexpr const char *kLogPrefix = "[Nwp Log Record Exporter] ";
  static ResourceEntry *AddResource(Request *request) { return request->add_resource_logs(); }
  static ScopeEntry *AddScope(ResourceEntry *entry) { return entry->add_scope_logs(); }
  static void Lend(ScopeEntry *entry, Kind *record)
  {
    entry->mutable_log_records()->UnsafeArenaAddAllocated(record->mutable_record());
  }
};
using LogRecordRequest = LentRequest<LogRecordShape>;

// The nwp log record exporter over any transport (see LentExporter).
using NwpLogRecordExporter = LentExporter<LogRecordShape>;
extern template class LentExporter<LogRecordShape>;
}  // namespace nerivant::inline v1::exporters::nwp
