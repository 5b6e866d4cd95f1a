#pragma once

// One process-wide object behind a lock: the propagator and provider slots.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "nerivant/nostd/shared_ptr.h"

namespace nerivant::inline v1::detail
{
// For critical sections that only copy or swap one shared pointer: far
// shorter than putting a thread to sleep and waking it.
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

// Holds an `Interface` that readers on any thread may fetch while others
// replace it; it always holds one, a fresh `Noop` when set to null.
template <class Interface, class Noop, class Lock = std::mutex>
class GlobalSlot
{
public:
  nostd::shared_ptr<Interface> Get() noexcept
  {
    std::lock_guard<Lock> guard(lock_);
    return value_;
  }

  void Set(const nostd::shared_ptr<Interface> &value) noexcept
  {
    nostd::shared_ptr<Interface> next = value ? value : std::make_shared<Noop>();
    {
      std::lock_guard<Lock> guard(lock_);
      value_.swap(next);
    }
    // `next` now holds the replaced object. It is released here, outside the
    // lock: if this was its last owner, its destructor may flush and read the
    // slot again, which must not deadlock.
  }

  // Constructed on first use, so that static initializers of other
  // libraries may already read it, and never destroyed, so that static
  // destructors (and the destructors of the objects they release) may still
  // read and replace it after main returns. What it holds at exit is left to
  // the operating system, as the log handler's state is.
  static GlobalSlot &Instance() noexcept
  {
    static GlobalSlot *const slot = new GlobalSlot();
    return *slot;
  }

private:
  Lock lock_;
  nostd::shared_ptr<Interface> value_ = std::make_shared<Noop>();
};
}  // namespace nerivant::inline v1::detail
