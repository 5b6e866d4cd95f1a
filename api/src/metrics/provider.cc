/*
 * Keeps the process-wide meter provider in a GlobalSlot guarded by a mutex. Readers always get a
 * provider, and setting null installs a fresh NoopMeterProvider.
 */
#include "nerivant/metrics/provider.h"

#include "../common/global_slot.h"
#include "nerivant/metrics/noop_meter_provider.h"

namespace nerivant::inline v1::metrics
{
namespace
{
using Slot = nerivant::detail::GlobalSlot<MeterProvider, NoopMeterProvider>;
}  // namespace

nostd::shared_ptr<MeterProvider> Provider::GetMeterProvider() noexcept
{
  return Slot::Instance().Get();
}

void Provider::SetMeterProvider(const nostd::shared_ptr<MeterProvider> &provider) noexcept
{
  Slot::Instance().Set(provider);
}
}  // namespace nerivant::inline v1::metrics
