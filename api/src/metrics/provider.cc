#include "nerivant/metrics/provider.h"

#include <memory>
#include <mutex>
#include <utility>

#include "nerivant/metrics/noop_meter_provider.h"

namespace nerivant::inline v1::metrics
{
namespace
{
struct Slot
{
  std::mutex lock;
  nostd::shared_ptr<MeterProvider> provider = std::make_shared<NoopMeterProvider>();
};

// Constructed on first use, so that static initializers of other libraries
// may already read the slot.
Slot &GetSlot() noexcept
{
  static Slot slot;
  return slot;
}
}  // namespace

nostd::shared_ptr<MeterProvider> Provider::GetMeterProvider() noexcept
{
  Slot &slot = GetSlot();
  std::lock_guard<std::mutex> guard(slot.lock);
  return slot.provider;
}

void Provider::SetMeterProvider(const nostd::shared_ptr<MeterProvider> &provider) noexcept
{
  nostd::shared_ptr<MeterProvider> next =
      provider ? provider : std::make_shared<NoopMeterProvider>();
  Slot &slot = GetSlot();
  {
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.provider.swap(next);
  }
  // `next` now holds the replaced provider. It is released here, outside the
  // lock: if this was its last owner its destructor may flush and read the
  // slot again, which must not deadlock.
}
}  // namespace nerivant::inline v1::metrics
