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
  // Both are kept by reference, not copied: the provider owns the resource
  // and the logger owns the scope, and both outlive every record they make.
  virtual void SetResource(const sdk::resource::Resource &resource) noexcept = 0;
  virtual void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept = 0;

  // How many attributes the record's limits left out, so that wire formats
  // can report them. Kinds that have no use for the count ignore it.
  virtual void SetDroppedAttributesCount(std::uint32_t /* count */) noexcept {}
};
}  // namespace nerivant::inline v1::sdk::logs
