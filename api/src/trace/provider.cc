/*
 * Keeps the process-wide tracer provider in a GlobalSlot guarded by a mutex. Readers always get a
 * provider, and setting null installs a fresh NoopTracerProvider.
 */
#include "nerivant/trace/provider.h"

#include "../common/global_slot.h"
#include "nerivant/trace/noop_tracer_provider.h"

namespace nerivant::inline v1::trace
{
namespace
{
using Slot = nerivant::detail::GlobalSlot<TracerProvider, NoopTracerProvider>;
}  // namespace

nostd::shared_ptr<TracerProvider> Provider::GetTracerProvider() noexcept
{
  return Slot::Instance().Get();
}

void Provider::SetTracerProvider(const nostd::shared_ptr<TracerProvider> &provider) noexcept
{
  Slot::Instance().Set(provider);
}
}  // namespace nerivant::inline v1::trace
