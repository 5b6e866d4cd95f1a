#include "nerivant/exporters/nwp/span_exporter.h"

#include <string>

#include "nerivant/exporters/nwp/convert.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
template <class Id>
void SetId(const Id &id, std::string *target)
{
  target->assign(reinterpret_cast<const char *>(id.Id().data()), Id::kSize);
}

// Ids, trace state and flags of a span context, into a Span or a Link.
template <class Message>
void SetContext(const nerivant::trace::SpanContext &context, Message *target)
{
  SetId(context.trace_id(), target->mutable_trace_id());
  SetId(context.span_id(), target->mutable_span_id());
  const auto &state = context.trace_state();
  if (state->Empty())
  {
    target->clear_trace_state();
  }
  else
  {
    SetUtf8(state->ToHeader(), target->mutable_trace_state());
  }
  target->set_flags(context.trace_flags().flags());
}

wire::SpanKind KindOf(nerivant::trace::SpanKind kind) noexcept
{
  switch (kind)
  {
    case nerivant::trace::SpanKind::kInternal:
      return wire::SPAN_KIND_INTERNAL;
    case nerivant::trace::SpanKind::kServer:
      return wire::SPAN_KIND_SERVER;
    case nerivant::trace::SpanKind::kClient:
      return wire::SPAN_KIND_CLIENT;
    case nerivant::trace::SpanKind::kProducer:
      return wire::SPAN_KIND_PRODUCER;
    case nerivant::trace::SpanKind::kConsumer:
      return wire::SPAN_KIND_CONSUMER;
  }
  return wire::SPAN_KIND_UNSPECIFIED;
}
}  // namespace

SpanRecordable::SpanRecordable()
    : arena_(RecordArenaOptions(initial_block_)),
      span_(*google::protobuf::Arena::CreateMessage<wire::Span>(&arena_))
{
}

SpanRecordable::~SpanRecordable() = default;

void SpanRecordable::SetIdentity(const nerivant::trace::SpanContext &span_context,
                                 nerivant::trace::SpanId parent_span_id) noexcept
{
  SetContext(span_context, &span_);
  if (parent_span_id.IsValid())
  {
    SetId(parent_span_id, span_.mutable_parent_span_id());
  }
  else
  {
    span_.clear_parent_span_id();
  }
}

bool SpanRecordable::IsSampled() const noexcept
{
  return (span_.flags() & nerivant::trace::TraceFlags::kIsSampled) != 0;
}

void SpanRecordable::SetName(nostd::string_view name) noexcept
{
  SetUtf8(name, span_.mutable_name());
}

void SpanRecordable::SetSpanKind(nerivant::trace::SpanKind span_kind) noexcept
{
  span_.set_kind(KindOf(span_kind));
}

void SpanRecordable::SetAttribute(nostd::string_view key,
                                  const nerivant::common::AttributeValue &value) noexcept
{
  nwp::SetAttribute(key, value, span_.mutable_attributes());
}

void SpanRecordable::AddEvent(nostd::string_view name,
                              std::chrono::system_clock::time_point timestamp,
                              const nerivant::common::KeyValueIterable &attributes,
                              std::uint32_t dropped_attributes_count) noexcept
{
  wire::Span::Event *event = span_.add_events();
  event->set_time_unix_nano(UnixNanos(timestamp));
  SetUtf8(name, event->mutable_name());
  AddAttributes(attributes, event->mutable_attributes());
  event->set_dropped_attributes_count(dropped_attributes_count);
}

void SpanRecordable::AddLink(const nerivant::trace::SpanContext &span_context,
                             const nerivant::common::KeyValueIterable &attributes,
                             std::uint32_t dropped_attributes_count) noexcept
{
  wire::Span::Link *link = span_.add_links();
  SetContext(span_context, link);
  AddAttributes(attributes, link->mutable_attributes());
  link->set_dropped_attributes_count(dropped_attributes_count);
}

void SpanRecordable::SetDroppedCounts(std::uint32_t attributes,
                                      std::uint32_t events,
                                      std::uint32_t links) noexcept
{
  span_.set_dropped_attributes_count(attributes);
  span_.set_dropped_events_count(events);
  span_.set_dropped_links_count(links);
}

void SpanRecordable::SetStatus(nerivant::trace::StatusCode code,
                               nostd::string_view description) noexcept
{
  switch (code)
  {
    case nerivant::trace::StatusCode::kUnset:
      span_.clear_status();
      return;
    case nerivant::trace::StatusCode::kOk:
      span_.mutable_status()->set_code(wire::STATUS_CODE_OK);
      span_.mutable_status()->clear_message();
      return;
    case nerivant::trace::StatusCode::kError:
      span_.mutable_status()->set_code(wire::STATUS_CODE_ERROR);
      SetUtf8(description, span_.mutable_status()->mutable_message());
      return;
  }
}

void SpanRecordable::SetStartTime(std::chrono::system_clock::time_point start_time) noexcept
{
  span_.set_start_time_unix_nano(UnixNanos(start_time));
  SetEndTime();
}

void SpanRecordable::SetDuration(std::chrono::nanoseconds duration) noexcept
{
  duration_nanos_ = duration.count() < 0 ? 0 : duration.count();
  SetEndTime();
}

void SpanRecordable::SetEndTime() noexcept
{
  span_.set_end_time_unix_nano(span_.start_time_unix_nano() +
                               static_cast<std::uint64_t>(duration_nanos_));
}

void SpanRecordable::SetResource(const sdk::resource::Resource &resource) noexcept
{
  resource_ = &resource;
}

void SpanRecordable::SetInstrumentationScope(
    const sdk::instrumentationscope::InstrumentationScope &scope) noexcept
{
  scope_ = &scope;
}

template class LentExporter<SpanShape>;
}  // namespace nerivant::inline v1::exporters::nwp
