// Deadlines from timeouts that may be "forever": saturating instead of
// overflowing the clock.
#pragma once

#include <chrono>

namespace nerivant::inline v1::sdk::metrics::detail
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
}  // namespace nerivant::inline v1::sdk::metrics::detail
