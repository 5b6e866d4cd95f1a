/*
 * Tests the process-wide tracer provider slot. It starts with a no-op provider and returns
 * whatever was installed. Setting null puts a new no-op instance in place, and readers keep
 * getting a provider that can start spans while other threads replace it.
 */
#include "nerivant/trace/provider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "nerivant/testing/concurrent_run.h"
#include "nerivant/trace/noop_tracer_provider.h"

namespace trace = nerivant::trace;

namespace
{
// A non-no-op type, so IsNoop can distinguish it from a reset slot.
class TestTracerProvider final : public trace::TracerProvider
{
public:
  nerivant::nostd::shared_ptr<trace::Tracer> GetTracer(
      nerivant::nostd::string_view,
      nerivant::nostd::string_view,
      nerivant::nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return tracer_;
  }

private:
  std::shared_ptr<trace::Tracer> tracer_ = std::make_shared<trace::NoopTracer>();
};

bool IsNoop(const std::shared_ptr<trace::TracerProvider> &provider)
{
  return dynamic_cast<trace::NoopTracerProvider *>(provider.get()) != nullptr;
}
}  // namespace

TEST(TraceProviderTest, NullInstallsAFreshNoopProvider)
{
  const auto initial = trace::Provider::GetTracerProvider();
  EXPECT_TRUE(IsNoop(initial));

  const auto installed = std::make_shared<TestTracerProvider>();
  trace::Provider::SetTracerProvider(installed);
  EXPECT_EQ(trace::Provider::GetTracerProvider(), installed);

  trace::Provider::SetTracerProvider(nullptr);
  const auto reset = trace::Provider::GetTracerProvider();
  EXPECT_TRUE(IsNoop(reset));
  // Resetting makes a new no-op provider instead of restoring the first one.
  EXPECT_NE(reset, initial);
}

// Readers always get a usable provider while writers keep replacing it; the
// sanitizer build checks that no provider is used after being released.
TEST(TraceProviderTest, ReadersSeeAValidProviderWhileOthersSet)
{
  std::atomic<int> null_seen{0};
  const auto overlapping = nerivant::testing::RunReadersDuringWrites(
      3,
      [&]
      {
        const auto provider = trace::Provider::GetTracerProvider();
        const auto tracer   = provider ? provider->GetTracer("reader") : nullptr;
        // Counts a missing provider, a missing tracer or a null span.
        if (!tracer || !tracer->StartSpan("span"))
        {
          ++null_seen;
        }
      },
      2,
      [](int n) {
        // Odd n resets and even n installs, so readers race both kinds of replacement.
        trace::Provider::SetTracerProvider(n % 2 ? nullptr
                                                 : std::make_shared<TestTracerProvider>());
      });
  EXPECT_GE(overlapping, 1000);
  EXPECT_EQ(null_seen.load(), 0);
  // Leaves a no-op provider for later tests.
  trace::Provider::SetTracerProvider(nullptr);
}
