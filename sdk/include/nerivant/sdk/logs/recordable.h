#pragma once

#include <cstdint>

#include "nerivant/logs/log_record.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
class InstrumentationScope;
}  // namespace nerivant::inline v1::sdk::instrumentationscope

namespace nerivant::inline v1::sdk::logs
{
// The SDK's log record: what the API's LogRecord carries plus where it comes
// from. Each exporter makes its own kind (MakeRecordable), laid out for what
// it sends, so that a record is filled once and exported without copying.
class Recordable : public nerivant::logs::LogRecord
{
public:
  // The resource and scope outlive every recordable of their logger
  // provider while the SDK holds it, including an export still running
  // after the provider is gone, so an implementation may keep references
  // to them. An exporter that keeps recordables after Export returns copies
  // what it needs.
  virtual void SetResource(const sdk::resource::Resource &resource) noexcept = 0;
  virtual void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept = 0;

  // How many attributes the logger's limits left out of this record (the
  // count limit; values cut to the length limit still count as kept). Set
  // once, just before the record is emitted, and only when some were left
  // out. Default: ignored, for records that do not report it.
  virtual void SetDroppedAttributesCount(std::uint32_t /*count*/) noexcept {}
};
}  // namespace nerivant::inline v1::sdk::logs
