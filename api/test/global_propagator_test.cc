#include "nerivant/context/propagation/global_propagator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nerivant/context/propagation/noop_propagator.h"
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
  EXPECT_NE(reset, initial);
}

// Readers always get a usable propagator while writers keep replacing it;
// the sanitizer build checks that none is used after being released.
TEST(GlobalTextMapPropagatorTest, ReadersSeeAValidPropagatorWhileOthersSet)
{
  std::atomic<bool> stop{false};
  std::atomic<int> null_seen{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
  {
    readers.emplace_back(
        [&]
        {
          nerivant::test::MapCarrier carrier(
              std::map<std::string, std::string>{{"traceparent", "x"}});
          while (!stop.load())
          {
            const auto propagator = GlobalTextMapPropagator::GetGlobalPropagator();
            if (!propagator)
            {
              ++null_seen;
              continue;
            }
            nerivant::context::Context ctx;
            propagator->Extract(carrier, ctx);
            propagator->Inject(carrier, ctx);
          }
        });
  }
  std::vector<std::thread> writers;
  for (int i = 0; i < 2; ++i)
  {
    writers.emplace_back(
        []
        {
          for (int n = 0; n < 2000; ++n)
          {
            GlobalTextMapPropagator::SetGlobalPropagator(
                n % 2 ? nullptr : std::make_shared<HttpTraceContext>());
          }
        });
  }
  for (auto &writer : writers)
  {
    writer.join();
  }
  stop = true;
  for (auto &reader : readers)
  {
    reader.join();
  }
  EXPECT_EQ(null_seen.load(), 0);
  GlobalTextMapPropagator::SetGlobalPropagator(nullptr);
}
