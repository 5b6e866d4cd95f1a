// A lock for the few instructions of updating one histogram cell.
#pragma once

#include <atomic>
#include <thread>

namespace nerivant::inline v1::sdk::metrics::detail
{
// Held only for the handful of stores of one measurement or for copying one
// cell out at collection, so spinning is cheaper than sleeping; after a
// while of spinning it yields so that a preempted holder can finish.
class SpinLock
{
public:
  void lock() noexcept
  {
    for (unsigned spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins)
    {
      while (locked_.load(std::memory_order_relaxed))
      {
        if (++spins > 64)
        {
          std::this_thread::yield();
        }
#if defined(__x86_64__) || defined(__i386__)
        else
        {
          __builtin_ia32_pause();
        }
#endif
      }
    }
  }
  void unlock() noexcept
  {
    locked_.store(false, std::memory_order_release);
  }

private:
  std::atomic<bool> locked_{false};
};
}  // namespace nerivant::inline v1::sdk::metrics::detail
