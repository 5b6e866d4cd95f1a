/*
 * Holds one log record's fields. Allocations of exactly this class's size come from a per-thread
 * block cache, and attributes are kept in an ordered container through the shared helpers.
 */
#include "nerivant/sdk/logs/log_record_data.h"

#include "nerivant/sdk/common/block_cache.h"
#include "nerivant/sdk/logs/severity_text.h"

namespace nerivant::inline v1::sdk::logs
{
namespace
{
using Cache = sdk::common::detail::ThreadBlockCache<sizeof(LogRecordData), alignof(LogRecordData)>;
}  // namespace

void *LogRecordData::operator new(std::size_t size)
{
  // Any other size goes to the global heap; operator delete makes the same size test, so each
  // block returns to where it came from.
  if (size != sizeof(LogRecordData))
  {
    return ::operator new(size);
  }
  return Cache::Allocate();
}

void LogRecordData::operator delete(void *memory, std::size_t size) noexcept
{
  if (size != sizeof(LogRecordData))
  {
    ::operator delete(memory);
    return;
  }
  Cache::Deallocate(memory);
}

void LogRecordData::SetBody(const nerivant::common::AttributeValue &body) noexcept
{
  sdk::common::AssignOwnedAttributeValue(body_, body);
  // Marks that a body was set, as opposed to a body that was never given.
  has_body_ = true;
}

void LogRecordData::SetAttribute(nostd::string_view key,
                                 const nerivant::common::AttributeValue &value) noexcept
{
  sdk::common::SetOrderedAttribute(attributes_, key, value);
}

void LogRecordData::SetEventName(nostd::string_view name) noexcept
{
  event_name_.assign(name.data(), name.size());
}

nostd::string_view LogRecordData::GetSeverityText() const noexcept
{
  // The text is derived from the stored severity when read, not stored.
  return SeverityText(severity_);
}

const sdk::common::OwnedAttributeValue *LogRecordData::GetAttribute(
    nostd::string_view key) const noexcept
{
  return sdk::common::FindOrderedAttribute(attributes_, key);
}
}  // namespace nerivant::inline v1::sdk::logs
