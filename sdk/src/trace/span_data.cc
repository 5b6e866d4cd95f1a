/*
 * SpanData is a recordable that copies everything it is given into owned storage: names and
 * descriptions into strings, attributes into ordered attribute containers, and events and links
 * into vectors of value structs. Objects of exactly SpanData's size come from a per-thread block
 * cache through the class's own operator new and delete. The setters overwrite, the Add calls
 * append, and GetAttribute looks a key up among the stored attributes.
 */
#include "nerivant/sdk/trace/span_data.h"

#include "nerivant/sdk/common/block_cache.h"

namespace nerivant::inline v1::sdk::trace
{
namespace
{
// Copies the attributes of an event or link; reserving source.size() up front spares regrowth as
// each pair is set.
SpanAttributes ToSpanAttributes(const nerivant::common::KeyValueIterable &source)
{
  SpanAttributes attributes;
  attributes.reserve(source.size());
  source.ForEachKeyValue(
      [&](nostd::string_view key, nerivant::common::AttributeValue value)
      {
        sdk::common::SetOrderedAttribute(attributes, key, value);
        return true;
      });
  return attributes;
}
}  // namespace

void *SpanData::operator new(std::size_t size)
{
  // A class derived from SpanData is larger and reaches here through the inherited operator new;
  // it gets global memory, and operator delete makes the same size test to return it there.
  if (size != sizeof(SpanData))
  {
    return ::operator new(size);
  }
  return sdk::common::detail::ThreadBlockCache<sizeof(SpanData), alignof(SpanData)>::Allocate();
}

void SpanData::operator delete(void *memory, std::size_t size) noexcept
{
  if (size != sizeof(SpanData))
  {
    ::operator delete(memory);
    return;
  }
  sdk::common::detail::ThreadBlockCache<sizeof(SpanData), alignof(SpanData)>::Deallocate(memory);
}

void SpanData::SetIdentity(const nerivant::trace::SpanContext &span_context,
                           nerivant::trace::SpanId parent_span_id) noexcept
{
  span_context_   = span_context;
  parent_span_id_ = parent_span_id;
}

void SpanData::SetName(nostd::string_view name) noexcept
{
  // assign copies the viewed characters, so the caller's buffer may go away afterwards.
  name_.assign(name.data(), name.size());
}

void SpanData::SetAttribute(nostd::string_view key,
                            const nerivant::common::AttributeValue &value) noexcept
{
  sdk::common::SetOrderedAttribute(attributes_, key, value);
}

void SpanData::AddEvent(nostd::string_view name,
                        std::chrono::system_clock::time_point timestamp,
                        const nerivant::common::KeyValueIterable &attributes,
                        std::uint32_t dropped_attributes_count) noexcept
{
  events_.push_back(SpanDataEvent{std::string(name), timestamp, ToSpanAttributes(attributes),
                                  dropped_attributes_count});
}

void SpanData::AddLink(const nerivant::trace::SpanContext &span_context,
                       const nerivant::common::KeyValueIterable &attributes,
                       std::uint32_t dropped_attributes_count) noexcept
{
  links_.push_back(
      SpanDataLink{span_context, ToSpanAttributes(attributes), dropped_attributes_count});
}

void SpanData::SetDroppedCounts(std::uint32_t attributes,
                                std::uint32_t events,
                                std::uint32_t links) noexcept
{
  dropped_attributes_ = attributes;
  dropped_events_     = events;
  dropped_links_      = links;
}

void SpanData::SetStatus(nerivant::trace::StatusCode code, nostd::string_view description) noexcept
{
  status_ = code;
  // Only an error keeps its description: SetStatus(kOk, "fine") stores kOk with an empty
  // description, and a later kError replaces both.
  if (code == nerivant::trace::StatusCode::kError)
  {
    status_description_.assign(description.data(), description.size());
  }
  else
  {
    status_description_.clear();
  }
}

const sdk::common::OwnedAttributeValue *SpanData::GetAttribute(
    nostd::string_view key) const noexcept
{
  return sdk::common::FindOrderedAttribute(attributes_, key);
}
}  // namespace nerivant::inline v1::sdk::trace
