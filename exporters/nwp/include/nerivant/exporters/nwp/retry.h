#pragma once

// When an nwp transport tries a request again, and how long it waits: the
// policy every transport shares, independent of how a request is sent.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace nerivant::inline v1::exporters::nwp
{
// How often and how fast a failed request is tried again. Waits grow
// exponentially from initial_backoff by backoff_multiplier up to max_backoff;
// each wait is drawn at random from the upper half of that value, so that
// clients failing together do not retry together. A server's own hint
// (Retry-After) replaces the computed wait. Whatever the policy, no attempt
// starts after the deadline of the export.
struct RetryPolicy
{
  int max_attempts{5};  // the first attempt included; below 1 counts as 1
  std::chrono::milliseconds initial_backoff{1000};
  std::chrono::milliseconds max_backoff{5000};
  double backoff_multiplier{1.5};  // below 1 counts as 1
};

// The wait before retry number `retry` (0 for the wait after the first
// attempt). `random01` in [0, 1] picks the point within the jitter range:
// 0 gives half of the exponential value, 1 all of it.
std::chrono::nanoseconds BackoffDelay(const RetryPolicy &policy,
                                      int retry,
                                      double random01) noexcept;

// Lets a transport's Shutdown end its waits and in-flight attempts at once,
// from any thread. Once cancelled it stays cancelled.
class Cancellation
{
public:
  void Cancel() noexcept;
  bool IsCancelled() const noexcept { return cancelled_.load(std::memory_order_acquire); }

  // Waits until `until`; returns false, early if need be, when cancelled.
  bool WaitUntil(std::chrono::steady_clock::time_point until) const;

private:
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

// How one attempt ended, as the transport classifies it.
enum class AttemptOutcome : std::uint8_t
{
  kSuccess,
  kRetryable,  // the same request may succeed later: connection errors, overload
  kPermanent,  // sending it again cannot help
};

struct AttemptResult
{
  AttemptOutcome outcome{AttemptOutcome::kPermanent};
  // The server's wish for the wait before the next attempt, when it gave one.
  std::optional<std::chrono::nanoseconds> retry_after;
};

// Why the attempts of one request stopped.
enum class RetryStop : std::uint8_t
{
  kSucceeded,
  kPermanentFailure,
  kAttemptsExhausted,
  kDeadlineReached,  // no time left for another attempt, or its wait would end past the deadline
  kCancelled,
};

struct RetryOutcome
{
  RetryStop stop{RetryStop::kPermanentFailure};
  int attempts{0};
};

// Calls `attempt` until it succeeds, fails for good, the policy's attempts
// are used up, the next attempt could not start before `deadline`, or
// `cancellation` fires. `attempt` receives the deadline and must return by it.
// Waits between attempts follow BackoffDelay with a fresh random draw, or
// the attempt's retry_after hint. A hint that would end past the deadline
// stops at once rather than waiting for nothing.
RetryOutcome RunWithRetries(
    const RetryPolicy &policy,
    std::chrono::steady_clock::time_point deadline,
    const Cancellation &cancellation,
    const std::function<AttemptResult(std::chrono::steady_clock::time_point deadline)> &attempt);

// A short text for a log line: "after 3 attempts, out of time" and so on.
const char *RetryStopText(RetryStop stop) noexcept;
}  // namespace nerivant::inline v1::exporters::nwp
