#include "nerivant/context/propagation/global_propagator.h"

#include "../common/global_slot.h"
#include "nerivant/context/propagation/noop_propagator.h"

namespace nerivant::inline v1::context::propagation
{
namespace
{
// Read on every inject and extract: a spin lock keeps that cheap.
using Slot =
    nerivant::detail::GlobalSlot<TextMapPropagator, NoOpPropagator, nerivant::detail::SpinLock>;
}  // namespace

nostd::shared_ptr<TextMapPropagator> GlobalTextMapPropagator::GetGlobalPropagator() noexcept
{
  return Slot::Instance().Get();
}

void GlobalTextMapPropagator::SetGlobalPropagator(
    const nostd::shared_ptr<TextMapPropagator> &propagator) noexcept
{
  Slot::Instance().Set(propagator);
}
}  // namespace nerivant::inline v1::context::propagation
