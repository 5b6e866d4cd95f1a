/*
 * Checks the process-wide propagator slot: it starts with a no-op propagator, returns what was
 * installed, and replaces null with a new no-op instance. A concurrent test has readers fetch the
 * propagator and run Extract and Inject through it while writers keep switching between null and a
 * fresh trace-context propagator.
 */
#include "nerivant/context/propagation/global_propagator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "nerivant/context/propagation/noop_propagator.h"
#include "nerivant/testing/concurrent_run.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "propagation_test_helpers.h"

using nerivant::context::propagation::GlobalTextMapPropagator;
using nerivant::context::propagation::NoOpPropagator;
using nerivant::context::propagation::TextMapPropagator;
using nerivant::trace::propagation::HttpTraceContext;

namespace
{
bool IsNoop(const std::shared_ptr<TextMapPropagator> &propagator)
{
  // dynamic_cast yields null for any other type and for a null pointer.
  return dynamic_cast<NoOpPropagator *>(propagator.get()) != nullptr;
}
}  // namespace

TEST(GlobalTextMapPropagatorTest, NullInstallsAFreshNoopPropagator)
{
  const auto initial = GlobalTextMapPropagator::GetGlobalPropagator();
  EXPECT_TRUE(IsNoop(initial));

  const auto installed = std::make_shared<HttpTraceContext>();
  GlobalTextMapPropagator::SetGlobalPropagator(installed);
  EXPECT_EQ(GlobalTextMapPropagator::GetGlobalPropagator(), installed);

  GlobalTextMapPropagator::SetGlobalPropagator(nullptr);
  const auto reset = GlobalTextMapPropagator::GetGlobalPropagator();
  EXPECT_TRUE(IsNoop(reset));
  // A new no-op object, not the one handed out at first.
  EXPECT_NE(reset, initial);
}

// Readers always get a usable propagator while writers keep replacing it;
// the sanitizer build checks that none is used after being released.
TEST(GlobalTextMapPropagatorTest, ReadersSeeAValidPropagatorWhileOthersSet)
{
  std::atomic<int> null_seen{0};
  const auto overlapping = nerivant::testing::RunReadersDuringWrites(
      3,
      [&]
      {
        // thread_local gives each reader thread its own carrier, since Inject writes into it.
        thread_local nerivant::test::MapCarrier carrier(
            std::map<std::string, std::string>{{"traceparent", "x"}});
        const auto propagator = GlobalTextMapPropagator::GetGlobalPropagator();
        if (!propagator)
        {
          ++null_seen;
          return;
        }
        nerivant::context::Context ctx;
        propagator->Extract(carrier, ctx);
        propagator->Inject(carrier, ctx);
      },
      2,
      [](int n)
      {
        // Odd calls install null and even calls a new propagator, so readers meet both the
        // replacement no-op and a real one.
        GlobalTextMapPropagator::SetGlobalPropagator(n % 2 ? nullptr
                                                           : std::make_shared<HttpTraceContext>());
      });
  EXPECT_GE(overlapping, 1000);
  EXPECT_EQ(null_seen.load(), 0);
  // Leaves the slot holding a no-op so later tests in the process start from a known state.
  GlobalTextMapPropagator::SetGlobalPropagator(nullptr);
}
