/*
 * Builds one wire log record inside a protobuf arena owned by each LogRecordable. Every setter
 * writes straight into that record, except resource and scope, which are kept only as pointers to
 * the caller's objects. Trace and span ids are copied as raw bytes only when they are valid, and
 * severities that are not defined in the wire enum become unspecified. The file also instantiates
 * LentExporter for LogRecordShape.
 */
#include "nerivant/exporters/nwp/log_record_exporter.h"

#include "nerivant/exporters/nwp/convert.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
template <class Id>
void SetIdIfValid(const Id &id, std::string *target)
{
  // An invalid id empties the field instead of writing its bytes, so setting an invalid id after a
  // valid one clears the earlier value.
  if (id.IsValid())
  {
    target->assign(reinterpret_cast<const char *>(id.Id().data()), Id::kSize);
  }
  else
  {
    target->clear();
  }
}
}  // namespace

// record_ is allocated in arena_ and is not deleted on its own; it is released when the arena is
// destroyed.
LogRecordable::LogRecordable()
    : arena_(RecordArenaOptions(initial_block_)),
      record_(*google::protobuf::Arena::CreateMessage<wire::LogRecord>(&arena_))
{
}

LogRecordable::~LogRecordable() = default;

void LogRecordable::SetTimestamp(std::chrono::system_clock::time_point timestamp) noexcept
{
  record_.set_time_unix_nano(UnixNanos(timestamp));
}

void LogRecordable::SetObservedTimestamp(std::chrono::system_clock::time_point timestamp) noexcept
{
  record_.set_observed_time_unix_nano(UnixNanos(timestamp));
}

void LogRecordable::SetSeverity(nerivant::logs::Severity severity) noexcept
{
  const int number = static_cast<int>(severity);
  // A severity whose integer value is not a defined wire SeverityNumber is sent as unspecified
  // rather than as an out-of-range enum value.
  record_.set_severity_number(wire::SeverityNumber_IsValid(number)
                                  ? static_cast<wire::SeverityNumber>(number)
                                  : wire::SEVERITY_NUMBER_UNSPECIFIED);
}

void LogRecordable::SetBody(const nerivant::common::AttributeValue &body) noexcept
{
  SetAnyValue(body, record_.mutable_body());
}

void LogRecordable::SetAttribute(nostd::string_view key,
                                 const nerivant::common::AttributeValue &value) noexcept
{
  nwp::SetAttribute(key, value, record_.mutable_attributes());
}

void LogRecordable::SetEventName(nostd::string_view name) noexcept
{
  SetUtf8(name, record_.mutable_event_name());
}

void LogRecordable::SetTraceId(const nerivant::trace::TraceId &trace_id) noexcept
{
  SetIdIfValid(trace_id, record_.mutable_trace_id());
}

void LogRecordable::SetSpanId(const nerivant::trace::SpanId &span_id) noexcept
{
  SetIdIfValid(span_id, record_.mutable_span_id());
}

void LogRecordable::SetTraceFlags(const nerivant::trace::TraceFlags &trace_flags) noexcept
{
  record_.set_flags(trace_flags.flags());
}

void LogRecordable::SetResource(const sdk::resource::Resource &resource) noexcept
{
  // Only the address is stored, so the resource must outlive this recordable; the same holds for
  // the scope below.
  resource_ = &resource;
}

void LogRecordable::SetInstrumentationScope(
    const sdk::instrumentationscope::InstrumentationScope &scope) noexcept
{
  scope_ = &scope;
}

void LogRecordable::SetDroppedAttributesCount(std::uint32_t count) noexcept
{
  record_.set_dropped_attributes_count(count);
}

template class LentExporter<LogRecordShape>;
}  // namespace nerivant::inline v1::exporters::nwp
