// The retry policy every nwp transport shares: how long it waits, when it
// stops, and that nothing outlives the deadline or a shutdown.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "nerivant/exporters/nwp/retry.h"
#include "nerivant/exporters/nwp/transport_stats.h"

namespace nerivant::exporters::nwp
{
namespace
{
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

// Full delay is initial × multiplier^retry, capped at max. Retry 3 gives 100 × 8 = 800 ms; retry 4
// would give 1600, capped to 1000; retry 10000 must also land on the cap. Jitter 1.0 yields the
// full delay, 0.0 yields half, and 0.5 falls strictly between.
TEST(BackoffDelay, GrowsThenCapsWithJitterInTheUpperHalf)
{
  RetryPolicy policy;
  policy.initial_backoff    = milliseconds(100);
  policy.max_backoff        = milliseconds(1000);
  policy.backoff_multiplier = 2.0;
  struct Case
  {
    int retry;
    milliseconds full;
  };
  const Case cases[] = {{0, milliseconds(100)},
                        {1, milliseconds(200)},
                        {3, milliseconds(800)},
                        {4, milliseconds(1000)},
                        {10000, milliseconds(1000)}};
  for (const Case &c : cases)
  {
    // The equalities are exact in nanoseconds, so the delay arithmetic must hit these values
    // without rounding drift.
    EXPECT_EQ(BackoffDelay(policy, c.retry, 1.0), nanoseconds(c.full)) << c.retry;
    EXPECT_EQ(BackoffDelay(policy, c.retry, 0.0), nanoseconds(c.full) / 2) << c.retry;
    const nanoseconds middle = BackoffDelay(policy, c.retry, 0.5);
    EXPECT_GT(middle, nanoseconds(c.full) / 2);
    EXPECT_LT(middle, nanoseconds(c.full));
  }
}

// A fake transport: answers each attempt from a list, timing the attempts.
class ScriptedAttempts
{
public:
  explicit ScriptedAttempts(std::vector<AttemptResult> results) : results_(std::move(results)) {}

  AttemptResult operator()(Clock::time_point /* deadline */)
  {
    times_.push_back(Clock::now());
    // Clamps to the last result, so the final entry repeats for every later attempt. For example,
    // {kAgain} answers kAgain to all four attempts in the exhausted case.
    const std::size_t index = std::min(times_.size(), results_.size()) - 1;
    return results_[index];
  }

  const std::vector<Clock::time_point> &times() const { return times_; }

private:
  std::vector<AttemptResult> results_;
  std::vector<Clock::time_point> times_;
};

// Backoffs of 1–2 ms keep the many retries in these tests fast; other fields keep RetryPolicy's
// defaults.
RetryPolicy FastPolicy(int max_attempts)
{
  RetryPolicy policy;
  policy.max_attempts    = max_attempts;
  policy.initial_backoff = milliseconds(1);
  policy.max_backoff     = milliseconds(2);
  return policy;
}

// The second member is the server-requested wait; nullopt leaves the wait to the policy's backoff.
const AttemptResult kOk{AttemptOutcome::kSuccess, std::nullopt};
const AttemptResult kAgain{AttemptOutcome::kRetryable, std::nullopt};
const AttemptResult kRefused{AttemptOutcome::kPermanent, std::nullopt};

TEST(RunWithRetries, StopsOnSuccessOnRefusalOrWhenAttemptsAreUsedUp)
{
  struct Case
  {
    const char *name;
    std::vector<AttemptResult> results;
    int max_attempts;
    RetryStop stop;
    int attempts;
  };
  // A refusal on attempt 2 ends the run even though kOk follows. max_attempts 0 still makes one
  // attempt.
  const Case cases[] = {
      {"first succeeds", {kOk}, 5, RetryStop::kSucceeded, 1},
      {"third succeeds", {kAgain, kAgain, kOk}, 5, RetryStop::kSucceeded, 3},
      {"refused is final", {kAgain, kRefused, kOk}, 5, RetryStop::kPermanentFailure, 2},
      {"attempts used up", {kAgain}, 4, RetryStop::kAttemptsExhausted, 4},
      {"no attempts still tries once", {kAgain}, 0, RetryStop::kAttemptsExhausted, 1},
  };
  for (const Case &c : cases)
  {
    ScriptedAttempts attempts(c.results);
    Cancellation cancellation;
    const RetryOutcome outcome =
        RunWithRetries(FastPolicy(c.max_attempts), Clock::now() + std::chrono::seconds(10),
                       cancellation, std::ref(attempts));
    EXPECT_EQ(outcome.stop, c.stop) << c.name;
    EXPECT_EQ(outcome.attempts, c.attempts) << c.name;
    EXPECT_EQ(attempts.times().size(), static_cast<std::size_t>(c.attempts)) << c.name;
  }
}

TEST(RunWithRetries, WaitsAsTheServerAsks)
{
  ScriptedAttempts attempts({{AttemptOutcome::kRetryable, milliseconds(60)}, kOk});
  Cancellation cancellation;
  RetryPolicy policy = FastPolicy(5);
  // With 5000 ms backoffs, a gap under 1000 ms between the attempts can only come from the
  // server's 60 ms request.
  policy.max_backoff = policy.initial_backoff = milliseconds(5000);  // never used
  const RetryOutcome outcome = RunWithRetries(policy, Clock::now() + std::chrono::seconds(10),
                                              cancellation, std::ref(attempts));
  ASSERT_EQ(outcome.stop, RetryStop::kSucceeded);
  const auto waited = attempts.times()[1] - attempts.times()[0];
  EXPECT_GE(waited, milliseconds(60));
  EXPECT_LT(waited, milliseconds(1000));
}

// A wait that would end past the deadline is not started: the request is
// given up at once instead of holding the exporter's thread for nothing.
TEST(RunWithRetries, GivesUpAtOnceWhenTheWaitWouldPassTheDeadline)
{
  // A one-hour requested wait against a 500 ms deadline must end the run after one attempt, well
  // under 400 ms.
  ScriptedAttempts attempts({{AttemptOutcome::kRetryable, std::chrono::hours(1)}});
  Cancellation cancellation;
  const auto start = Clock::now();
  const RetryOutcome outcome =
      RunWithRetries(FastPolicy(5), start + milliseconds(500), cancellation, std::ref(attempts));
  EXPECT_EQ(outcome.stop, RetryStop::kDeadlineReached);
  EXPECT_EQ(outcome.attempts, 1);
  EXPECT_LT(Clock::now() - start, milliseconds(400));
}

TEST(RunWithRetries, NeverStartsAnAttemptAfterTheDeadline)
{
  ScriptedAttempts attempts({kAgain});
  Cancellation cancellation;
  // A huge max_attempts leaves the deadline as the only stop. With 1–2 ms waits, many attempts fit
  // in 80 ms, and the last must start before the deadline.
  RetryPolicy policy         = FastPolicy(1000000);
  const auto deadline        = Clock::now() + milliseconds(80);
  const RetryOutcome outcome = RunWithRetries(policy, deadline, cancellation, std::ref(attempts));
  EXPECT_EQ(outcome.stop, RetryStop::kDeadlineReached);
  EXPECT_GT(outcome.attempts, 1);
  EXPECT_LT(attempts.times().back(), deadline);
}

TEST(RunWithRetries, ShutdownEndsAWaitAtOnce)
{
  ScriptedAttempts attempts({{AttemptOutcome::kRetryable, std::chrono::seconds(30)}});
  Cancellation cancellation;
  const auto start = Clock::now();
  // Cancels 50 ms into the 30 s server-requested wait. The run must return as cancelled within 5
  // s, after its single attempt.
  std::thread shutdown(
      [&]
      {
        std::this_thread::sleep_for(milliseconds(50));
        cancellation.Cancel();
      });
  const RetryOutcome outcome = RunWithRetries(FastPolicy(5), start + std::chrono::minutes(1),
                                              cancellation, std::ref(attempts));
  // Joined before the checks so the cancelling thread has finished.
  shutdown.join();
  EXPECT_EQ(outcome.stop, RetryStop::kCancelled);
  EXPECT_EQ(outcome.attempts, 1);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

  // Once cancelled, nothing more is tried.
  const RetryOutcome later = RunWithRetries(FastPolicy(5), Clock::now() + std::chrono::minutes(1),
                                            cancellation, std::ref(attempts));
  EXPECT_EQ(later.stop, RetryStop::kCancelled);
  EXPECT_EQ(later.attempts, 0);
}

TEST(TransportCounters, CountsDeliveredDroppedAndRetries)
{
  TransportCounters counters;
  // Worked numbers: only the succeeded outcome delivers 512. Dropped is 100 + 7 = 107, counting
  // the deadline and cancelled outcomes, which are also the 2 failed requests. Retries are (3−1) +
  // (2−1) + 0 = 3, because the outcome with 0 attempts adds none.
  counters.Record(RetryOutcome{RetryStop::kSucceeded, 3}, 512);
  counters.Record(RetryOutcome{RetryStop::kDeadlineReached, 2}, 100);
  counters.Record(RetryOutcome{RetryStop::kCancelled, 0}, 7);
  const TransportStats stats = counters.Snapshot();
  EXPECT_EQ(stats.delivered_items, 512u);
  EXPECT_EQ(stats.dropped_items, 107u);
  EXPECT_EQ(stats.failed_requests, 2u);
  EXPECT_EQ(stats.retries, 3u);
}
}  // namespace
}  // namespace nerivant::exporters::nwp
