#include "nerivant/context/propagation/global_propagator.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "nerivant/context/propagation/noop_propagator.h"

namespace nerivant::inline v1::context::propagation
{
namespace
{
// A spin lock: the critical sections only copy or swap one shared pointer,
// far shorter than putting a thread to sleep and waking it.
class SpinLock
{
public:
  void lock() noexcept
  {
    while (flag_.test_and_set(std::memory_order_acquire))
    {
      while (flag_.test(std::memory_order_relaxed))
      {
        std::this_thread::yield();
      }
    }
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

struct Slot
{
  SpinLock lock;
  nostd::shared_ptr<TextMapPropagator> propagator = std::make_shared<NoOpPropagator>();
};

// Constructed on first use, so that static initializers of other libraries
// may already read the slot.
Slot &GetSlot() noexcept
{
  static Slot slot;
  return slot;
}

}  // namespace

nostd::shared_ptr<TextMapPropagator> GlobalTextMapPropagator::GetGlobalPropagator() noexcept
{
  Slot &slot = GetSlot();
  std::lock_guard<SpinLock> guard(slot.lock);
  return slot.propagator;
}

void GlobalTextMapPropagator::SetGlobalPropagator(
    const nostd::shared_ptr<TextMapPropagator> &propagator) noexcept
{
  nostd::shared_ptr<TextMapPropagator> next =
      propagator ? propagator : std::make_shared<NoOpPropagator>();
  Slot &slot = GetSlot();
  {
    std::lock_guard<SpinLock> guard(slot.lock);
    slot.propagator.swap(next);
  }
  // `next` now holds the replaced propagator and is released here, outside
  // the lock, in case its destructor reads the slot again.
}
}  // namespace nerivant::inline v1::context::propagation
