/*
 * Keeps the process-wide logger provider in a GlobalSlot guarded by a mutex. Readers always get a
 * provider, and setting null installs a fresh NoopLoggerProvider.
 */
#include "nerivant/logs/provider.h"

#include "../common/global_slot.h"
#include "nerivant/logs/noop_logger_provider.h"

namespace nerivant::inline v1::logs
{
namespace
{
using Slot = nerivant::detail::GlobalSlot<LoggerProvider, NoopLoggerProvider>;
}  // namespace

nostd::shared_ptr<LoggerProvider> Provider::GetLoggerProvider() noexcept
{
  return Slot::Instance().Get();
}

void Provider::SetLoggerProvider(const nostd::shared_ptr<LoggerProvider> &provider) noexcept
{
  Slot::Instance().Set(provider);
}
}  // namespace nerivant::inline v1::logs
