/*
 * Runs an operation with retries. RunWithRetries calls the attempt until it succeeds, fails
 * permanently, uses up its attempts, runs out of time or is cancelled, then returns why it stopped
 * and how many attempts ran. Between attempts it waits either for the attempt's retry hint or for
 * a jittered exponential backoff from BackoffDelay. The wait goes through Cancellation, so a
 * Cancel call from another thread ends it early. RetryStopText turns the stop reason into log
 * text.
 */
#include "nerivant/exporters/nwp/retry.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
// Per thread, so that concurrent exporters never share (or lock) a generator.
double RandomUnit()
{
  thread_local std::minstd_rand generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}
}  // namespace

std::chrono::nanoseconds BackoffDelay(const RetryPolicy &policy,
                                      int retry,
                                      double random01) noexcept
{
  const double initial = std::chrono::duration<double, std::nano>(policy.initial_backoff).count();
  const double maximum =
      std::max(0.0, std::chrono::duration<double, std::nano>(policy.max_backoff).count());
  // pow may overflow to infinity for a large retry number; min() caps it.
  const double grown =
      initial * std::pow(std::max(1.0, policy.backoff_multiplier), std::max(0, retry));
  // A multiplier below 1 counts as 1 and a negative retry counts as 0, so delays never shrink. For
  // example, initial 1s, multiplier 2 and max 5s give 1, 2, 4 and 5s for retries 0 to 3.
  const double capped   = std::clamp(grown, 0.0, maximum);
  // Jitter keeps between half and all of the capped delay; for example, 4s with random01 0.5
  // becomes 3s.
  const double fraction = 0.5 + 0.5 * std::clamp(random01, 0.0, 1.0);
  return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(capped * fraction));
}

void Cancellation::Cancel() noexcept
{
  {
    // The flag is set under the mutex so that a waiter cannot check it and then miss the
    // notification.
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

bool Cancellation::WaitUntil(std::chrono::steady_clock::time_point until) const
{
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns true when the time passed without cancellation, and false when cancelled, including
  // when the flag was already set on entry.
  return !changed_.wait_until(lock, until, [this] { return IsCancelled(); });
}

RetryOutcome RunWithRetries(
    const RetryPolicy &policy,
    std::chrono::steady_clock::time_point deadline,
    const Cancellation &cancellation,
    const std::function<AttemptResult(std::chrono::steady_clock::time_point deadline)> &attempt)
{
  // A max_attempts of zero or less still allows exactly one attempt.
  const int max_attempts = std::max(1, policy.max_attempts);
  RetryOutcome outcome;
  while (true)
  {
    if (cancellation.IsCancelled())
    {
      outcome.stop = RetryStop::kCancelled;
      return outcome;
    }
    if (std::chrono::steady_clock::now() >= deadline)
    {
      outcome.stop = RetryStop::kDeadlineReached;
      return outcome;
    }
    ++outcome.attempts;
    const AttemptResult result = attempt(deadline);
    if (result.outcome == AttemptOutcome::kSuccess)
    {
      outcome.stop = RetryStop::kSucceeded;
      return outcome;
    }
    // Cancellation during a failed attempt takes precedence over that attempt's failure kind, so
    // shutdown is reported as cancellation.
    if (cancellation.IsCancelled())
    {
      outcome.stop = RetryStop::kCancelled;
      return outcome;
    }
    if (result.outcome == AttemptOutcome::kPermanent)
    {
      outcome.stop = RetryStop::kPermanentFailure;
      return outcome;
    }
    if (outcome.attempts >= max_attempts)
    {
      outcome.stop = RetryStop::kAttemptsExhausted;
      return outcome;
    }
    const std::chrono::nanoseconds delay =
        result.retry_after.has_value()
            ? std::max(std::chrono::nanoseconds::zero(), *result.retry_after)
            : BackoffDelay(policy, outcome.attempts - 1, RandomUnit());
    const auto now = std::chrono::steady_clock::now();
    // Compared as a duration: now + delay could overflow for a huge hint.
    if (delay >= deadline - now)
    {
      outcome.stop = RetryStop::kDeadlineReached;
      return outcome;
    }
    if (!cancellation.WaitUntil(now + delay))
    {
      outcome.stop = RetryStop::kCancelled;
      return outcome;
    }
  }
}

const char *RetryStopText(RetryStop stop) noexcept
{
  switch (stop)
  {
    case RetryStop::kSucceeded:
      return "delivered";
    case RetryStop::kPermanentFailure:
      return "refused, not retried";
    case RetryStop::kAttemptsExhausted:
      return "every attempt failed";
    case RetryStop::kDeadlineReached:
      return "out of time";
    case RetryStop::kCancelled:
      return "cancelled by shutdown";
  }
  return "unknown";
}
}  // namespace nerivant::inline v1::exporters::nwp
