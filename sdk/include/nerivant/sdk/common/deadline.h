#pragma once

// Deadlines from timeouts that may be "forever" (saturating instead of
// overflowing the clock), and one timeout spread over several calls made
// one after the other. Internal to the SDK libraries.

#include <chrono>

namespace nerivant::inline v1::sdk::common::detail
{
using SteadyTime = std::chrono::steady_clock::time_point;

// now + timeout, or the clock's maximum when that would not fit.
template <class Rep, class Period>
SteadyTime DeadlineAfter(std::chrono::duration<Rep, Period> timeout,
                         SteadyTime now = std::chrono::steady_clock::now()) noexcept
{
  using Duration = std::chrono::steady_clock::duration;
  if (timeout <= timeout.zero())
  {
    return now;
  }
  const Duration room = SteadyTime::max() - now;
  // Compare in the coarser unit so that the comparison itself cannot overflow.
  if (std::chrono::duration_cast<std::chrono::duration<double>>(timeout) >=
      std::chrono::duration_cast<std::chrono::duration<double>>(room))
  {
    return SteadyTime::max();
  }
  return now + std::chrono::duration_cast<Duration>(timeout);
}

// The time left until `deadline` (never negative; the maximum stays the
// maximum).
template <class Timeout>
Timeout Remaining(SteadyTime deadline) noexcept
{
  if (deadline == SteadyTime::max())
  {
    return (Timeout::max)();
  }
  const auto left = deadline - std::chrono::steady_clock::now();
  return left.count() > 0 ? std::chrono::duration_cast<Timeout>(left) : Timeout::zero();
}

// Calls `call(item, time_left)` for every item in order, all within one
// `timeout`: each call gets what the earlier ones left. Every item is called,
// even after one failed or time ran out (it then gets zero), so that each
// gets its chance to flush or shut down. True when every call returned true.
template <class Items, class Timeout, class Call>
bool CallEachWithin(const Items &items, Timeout timeout, Call call)
{
  const SteadyTime deadline = DeadlineAfter(timeout);
  bool ok                   = true;
  for (const auto &item : items)
  {
    ok = call(item, Remaining<Timeout>(deadline)) && ok;
  }
  return ok;
}
}  // namespace nerivant::inline v1::sdk::common::detail
