// The process-wide slots outlive main: static destructors, and the
// destructors of providers released at exit, may still read and replace
// them. The test's verdict comes at exit: a slot destroyed too early makes
// the sanitizer build fail on a use after free, and any build exit non-zero.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "nerivant/context/propagation/global_propagator.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/trace/noop_tracer_provider.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "nerivant/trace/provider.h"

namespace
{
namespace propagation = nerivant::context::propagation;
namespace trace       = nerivant::trace;

// Every slot must still hand out something usable.
bool SlotsAreUsable()
{
  const auto tracer_provider = trace::Provider::GetTracerProvider();
  return tracer_provider && tracer_provider->GetTracer("at-exit") &&
         nerivant::metrics::Provider::GetMeterProvider() &&
         nerivant::logs::Provider::GetLoggerProvider() &&
         propagation::GlobalTextMapPropagator::GetGlobalPropagator();
}

// A provider that, like one flushing its spans on destruction, reads the
// slots when it is released.
class ReadsSlotsWhenDestroyed final : public trace::TracerProvider
{
public:
  ~ReadsSlotsWhenDestroyed() override
  {
    if (!SlotsAreUsable())
    {
      std::_Exit(EXIT_FAILURE);
    }
  }
  nerivant::nostd::shared_ptr<trace::Tracer> GetTracer(
      nerivant::nostd::string_view,
      nerivant::nostd::string_view,
      nerivant::nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return noop_.GetTracer("");
  }

private:
  trace::NoopTracerProvider noop_;
};

// Constructed before main, so destroyed after everything that main and the
// tests first used, the slots included unless they live for the whole
// process.
struct AtExit
{
  ~AtExit()
  {
    if (!SlotsAreUsable())
    {
      std::_Exit(EXIT_FAILURE);
    }
    trace::Provider::SetTracerProvider(std::make_shared<ReadsSlotsWhenDestroyed>());
    trace::Provider::SetTracerProvider(nullptr);
    nerivant::metrics::Provider::SetMeterProvider(nullptr);
    nerivant::logs::Provider::SetLoggerProvider(nullptr);
    propagation::GlobalTextMapPropagator::SetGlobalPropagator(nullptr);
    if (!SlotsAreUsable())
    {
      std::_Exit(EXIT_FAILURE);
    }
  }
} at_exit;
}  // namespace

TEST(ExitTest, ProvidersInstalledInMainAreUsableByStaticDestructors)
{
  trace::Provider::SetTracerProvider(std::make_shared<ReadsSlotsWhenDestroyed>());
  nerivant::metrics::Provider::SetMeterProvider(nullptr);
  nerivant::logs::Provider::SetLoggerProvider(nullptr);
  propagation::GlobalTextMapPropagator::SetGlobalPropagator(
      std::make_shared<trace::propagation::HttpTraceContext>());
  EXPECT_TRUE(SlotsAreUsable());
}
