// RegistryFactory::Create: which slots it fills and which it leaves empty,
// two registries independent of each other, and nothing left behind when an
// allocation fails part way. This program replaces the global operator new
// to make allocations fail on demand, so it has a binary of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/trace_builders.h"

namespace
{
// Allocations counted while `counting`; the one numbered `fail_at` throws.
std::atomic<bool> counting{false};
// The global operator new and delete are replaced with versions that, while `counting` is set,
// number each allocation, throw bad_alloc at the one numbered fail_at, and track how many blocks
// are still live. Slots lists every typed getter of Registry with whether RegistryFactory::Create
// should fill it. The tests check those slots and the named builders, check that two registries
// share no builders, and make each allocation of Create fail in turn to show that the exception
// leaves no live blocks behind.
std::atomic<long> allocations{0};
// Blocks allocated while counting minus those freed while counting; a block allocated before
// counting began and freed during it would push this below zero.
std::atomic<long> live{0};
// -1 never equals a count, which starts at 0, so no allocation fails until a test sets this.
std::atomic<long> fail_at{-1};
}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that
// through the inlined replacement operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void *operator new(std::size_t size)
{
  if (counting.load(std::memory_order_relaxed))
  {
    // fetch_add returns the previous value, so the first counted allocation is number 0, and the
    // one that throws is never added to live.
    if (allocations.fetch_add(1, std::memory_order_relaxed) == fail_at.load())
    {
      throw std::bad_alloc();
    }
    live.fetch_add(1, std::memory_order_relaxed);
  }
  // A zero-size request is turned into one byte, so each call still returns a distinct non-null
  // block.
  if (void *memory = std::malloc(size == 0 ? 1 : size))
  {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
  // Deleting null leaves the live count unchanged.
  if (memory != nullptr && counting.load(std::memory_order_relaxed))
  {
    live.fetch_sub(1, std::memory_order_relaxed);
  }
  std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
  // Sized delete forwards here so both forms keep the same count.
  operator delete(memory);
}

namespace nerivant::sdk::configuration
{
namespace
{
// Each typed slot of a registry with whether the factory fills it.
std::vector<std::pair<std::function<const void *(const Registry &)>, bool>> Slots()
{
  // The index in this list is what a failure message names as the typed slot.
  return {
      {[](const Registry &r) { return r.GetNwpHttpSpanBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpGrpcSpanBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpFileSpanBuilder(); }, false},
      {[](const Registry &r) { return r.GetConsoleSpanBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpHttpPushMetricExporterBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpGrpcPushMetricExporterBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpFilePushMetricExporterBuilder(); }, false},
      {[](const Registry &r) { return r.GetConsolePushMetricExporterBuilder(); }, false},
      {[](const Registry &r) { return r.GetPrometheusPullMetricExporterBuilder(); }, false},
      {[](const Registry &r) { return r.GetPeriodicMetricReaderBuilder(); }, true},
      {[](const Registry &r) { return r.GetPullMetricReaderBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpHttpLogRecordBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpGrpcLogRecordBuilder(); }, false},
      {[](const Registry &r) { return r.GetNwpFileLogRecordBuilder(); }, false},
      {[](const Registry &r) { return r.GetConsoleLogRecordBuilder(); }, false},
      {[](const Registry &r) { return r.GetAlwaysOnSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetAlwaysOffSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetTraceIdRatioBasedSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetProbabilitySamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetParentBasedSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetJaegerRemoteSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetComposableAlwaysOnSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetComposableAlwaysOffSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetComposableProbabilitySamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetComposableParentThresholdSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetComposableRuleBasedSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetCompositeSamplerBuilder(); }, true},
      {[](const Registry &r) { return r.GetBatchSpanProcessorBuilder(); }, true},
      {[](const Registry &r) { return r.GetSimpleSpanProcessorBuilder(); }, true},
      {[](const Registry &r) { return r.GetBatchLogRecordProcessorBuilder(); }, true},
      {[](const Registry &r) { return r.GetSimpleLogRecordProcessorBuilder(); }, true},
      {[](const Registry &r) { return r.GetTracerConfiguratorBuilder(); }, true},
      {[](const Registry &r) { return r.GetMeterConfiguratorBuilder(); }, true},
      {[](const Registry &r) { return r.GetLoggerConfiguratorBuilder(); }, true},
      {[](const Registry &r) { return r.GetTracerProviderBuilder(); }, true},
      {[](const Registry &r) { return r.GetMeterProviderBuilder(); }, true},
      {[](const Registry &r) { return r.GetLoggerProviderBuilder(); }, true},
      {[](const Registry &r) { return r.GetOpenCensusMetricProducerBuilder(); }, false},
      {[](const Registry &r) { return r.GetContainerResourceDetectorBuilder(); }, false},
      {[](const Registry &r) { return r.GetHostResourceDetectorBuilder(); }, false},
      {[](const Registry &r) { return r.GetProcessResourceDetectorBuilder(); }, false},
      {[](const Registry &r) { return r.GetServiceResourceDetectorBuilder(); }, false},
  };
}

TEST(RegistryFactoryTest, FillsTheDefaultSlotsOnly)
{
  const auto registry = RegistryFactory::Create();
  ASSERT_NE(registry, nullptr);
  const auto slots = Slots();
  for (std::size_t i = 0; i < slots.size(); ++i)
  {
    EXPECT_EQ(slots[i].first(*registry) != nullptr, slots[i].second) << "typed slot " << i;
  }
  for (const char *name : {"tracecontext", "baggage", "b3", "b3multi", "jaeger"})
  {
    EXPECT_NE(registry->GetTextMapPropagatorBuilder(name), nullptr) << name;
  }
  // The empty name is included: no extension builder is registered under any of these names.
  for (const std::string name : {"", "console", "nwp_http", "ext"})
  {
    EXPECT_EQ(registry->GetExtensionSamplerBuilder(name), nullptr);
    EXPECT_EQ(registry->GetExtensionSpanExporterBuilder(name), nullptr);
    EXPECT_EQ(registry->GetExtensionLogRecordExporterBuilder(name), nullptr);
    EXPECT_EQ(registry->GetExtensionLogRecordProcessorBuilder(name), nullptr);
    EXPECT_EQ(registry->GetExtensionPushMetricExporterBuilder(name), nullptr);
    EXPECT_EQ(registry->GetExtensionResourceDetectorBuilder(name), nullptr);
  }
}

TEST(RegistryFactoryTest, TwoCallsGiveIndependentRegistries)
{
  auto first  = RegistryFactory::Create();
  auto second = RegistryFactory::Create();
  ASSERT_NE(first.get(), second.get());
  // Each registry gets its own builder objects, so the addresses differ.
  EXPECT_NE(first->GetLoggerProviderBuilder(), second->GetLoggerProviderBuilder());
  EXPECT_NE(first->GetTextMapPropagatorBuilder("b3"), second->GetTextMapPropagatorBuilder("b3"));
  first->SetLoggerProviderBuilder(nullptr);
  first->SetTextMapPropagatorBuilder("b3", nullptr);
  EXPECT_NE(second->GetLoggerProviderBuilder(), nullptr);
  EXPECT_NE(second->GetTextMapPropagatorBuilder("b3"), nullptr);
  // Destroying the first registry leaves the second one usable.
  first.reset();
  EXPECT_NE(second->GetTracerProviderBuilder(), nullptr);  // still usable
}

// Every allocation of Create in turn fails: the exception reaches the
// caller and everything made so far is gone, whichever registration it hit.
TEST(RegistryFactoryTest, AFailedAllocationLeavesNothingBehind)
{
  long failures = 0;
  // The loop ends at the first n that Create completes without reaching, so each earlier pass
  // failed one allocation in turn.
  for (long n = 0;; ++n)
  {
    allocations = 0;
    live        = 0;
    fail_at     = n;
    // Counting starts only after the counters are reset, so the test's own bookkeeping is not
    // counted.
    counting    = true;
    bool threw  = false;
    std::unique_ptr<Registry> registry;
    try
    {
      registry = RegistryFactory::Create();
    }
    catch (const std::bad_alloc &)
    {
      threw = true;
    }
    if (!threw)
    {
      // A registry that was built is destroyed while counting, so its frees balance its
      // allocations before the check.
      registry.reset();
    }
    // Counting stops before the check, so allocations made by a failure message do not change the
    // result.
    counting = false;
    EXPECT_EQ(live.load(), 0) << "allocation " << n;
    if (!threw)
    {
      break;
    }
    // One failure per allocation made by Create, so this ends as the total number of allocations
    // it makes.
    ++failures;
  }
  // The five propagators and the 23 default builders at the least.
  EXPECT_GT(failures, 28);
}
}  // namespace
}  // namespace nerivant::sdk::configuration
