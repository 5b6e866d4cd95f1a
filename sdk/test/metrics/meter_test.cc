// Meters and the provider: one meter per scope, the meter configurator,
// duplicate instruments, observable callbacks and shutdown.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "metrics_test_util.h"

namespace nerivant::sdk::metrics
{
namespace
{
using testing::FindMetric;
using testing::FindPoint;
using testing::TestReader;

// Returns the sum of the attribute-free point of the metric named `name`, or -1 when no such
// metric was collected, so a missing metric reads differently from a zero sum. A found metric must
// hold such a SumPointData point, because the point is dereferenced without a check.
int64_t CounterValue(const std::vector<MetricData> &metrics, const char *name)
{
  const MetricData *metric = FindMetric(metrics, name);
  return metric == nullptr ? -1 : nostd::get<int64_t>(FindPoint<SumPointData>(*metric)->value);
}

TEST(MeterTest, OneMeterPerScope)
{
  // A provider with no readers is enough here, since this test only compares meter pointers and
  // never collects.
  auto provider = testing::MakeProvider({});
  auto meter    = provider->GetMeter("lib", "1.0", "url", {{"k", "v"}});
  // A meter is keyed by name, version, schema url and attributes together. An identical request
  // returns the same meter, while dropping the attributes, changing the version or changing one
  // attribute value each gives a different one.
  EXPECT_EQ(provider->GetMeter("lib", "1.0", "url", {{"k", "v"}}), meter);
  EXPECT_NE(provider->GetMeter("lib", "1.0", "url"), meter);
  EXPECT_NE(provider->GetMeter("lib", "2.0", "url", {{"k", "v"}}), meter);
  EXPECT_NE(provider->GetMeter("lib", "1.0", "url", {{"k", "w"}}), meter);
}

// The configurator decides per scope; a disabled meter's instruments record
// nothing, the others are unaffected.
TEST(MeterTest, DisabledMeterRecordsNothing)
{
  // Every scope is enabled by default, and only a meter named exactly "off" gets Disabled.
  auto configurator = std::make_unique<MeterContext::MeterConfigurator>(
      MeterContext::MeterConfigurator::Builder(MeterConfig::Enabled())
          .AddConditionNameEquals("off", MeterConfig::Disabled())
          .Build());
  auto reader = std::make_shared<TestReader>();
  // The configurator goes in as the third argument, which MakeProvider always passes as null, so
  // this provider is built by hand.
  auto context =
      MeterContextFactory::Create(nullptr, resource::Resource::GetEmpty(), std::move(configurator));
  context->AddMetricReader(reader);
  auto provider = MeterProviderFactory::Create(std::move(context));
  // Neither instrument object is kept, yet "heard" is still collected, so recordings outlive the
  // temporary instrument.
  provider->GetMeter("off")->CreateUInt64Counter("silent")->Add(1);
  provider->GetMeter("on")->CreateUInt64Counter("heard")->Add(1);
  const auto metrics = reader->Take();
  EXPECT_EQ(FindMetric(metrics, "silent"), nullptr);
  EXPECT_EQ(CounterValue(metrics, "heard"), 1);
}

// `set` is the C string passed to AddCallback and becomes the value of attribute "set`. Each
// callback therefore lands on its own point of the shared stream.
void ObserveInSet(nerivant::metrics::ObserverResult result, void *set)
{
  nostd::get<nerivant::metrics::ObserverResultT<int64_t> *>(result)->Observe(
      1, {{"set", static_cast<const char *>(set)}});
}

// Creating an instrument again adds to the same points, observable ones
// included (one stream, both callbacks); dropping the instrument object
// loses nothing recorded.
TEST(MeterTest, DuplicateInstrumentsShareTheirPoints)
{
  auto reader   = std::make_shared<TestReader>();
  auto provider = testing::MakeProvider({reader});
  auto meter    = provider->GetMeter("lib");
  // The name, description and unit are repeated exactly, so the second create joins the first
  // stream and 2 + 3 sums to 5 on one point.
  meter->CreateUInt64Counter("c", "d", "1")->Add(2);
  meter->CreateUInt64Counter("c", "d", "1")->Add(3);
  auto observable = meter->CreateInt64ObservableCounter("o");
  auto again      = meter->CreateInt64ObservableCounter("o");
  // The literals are cast to non-const only to fit AddCallback's void* argument, and ObserveInSet
  // reads them back as const char*.
  observable->AddCallback(ObserveInSet, const_cast<char *>("first"));
  again->AddCallback(ObserveInSet, const_cast<char *>("second"));
  const auto metrics = reader->Take();
  // Exactly two metrics, "c" and "o", come back rather than four; this is what shows that
  // duplicates share one stream each.
  ASSERT_EQ(metrics.size(), 2u);
  EXPECT_EQ(CounterValue(metrics, "c"), 5);
  // The two points are set=first and set=second, one from each instrument's callback.
  EXPECT_EQ(FindMetric(metrics, "o")->point_data_attributes.size(), 2u);
}

// Drops any stream named "hidden" for the reader it is attached to and ignores the scope.
class RefuseHidden final : public MetricFilter
{
public:
  bool Accept(const instrumentationscope::InstrumentationScope &,
              const InstrumentDescriptor &stream) const noexcept override
  {
    return stream.name != "hidden";
  }
};

// A reader's filter narrows what that reader exports, and only that.
TEST(MeterTest, MetricFilterPerReader)
{
  auto filtered = std::make_shared<TestReader>();
  auto plain    = std::make_shared<TestReader>();
  auto context  = MeterContextFactory::Create();
  // The filter is attached to `filtered` only; `plain` is registered without one.
  context->AddMetricReader(filtered, std::make_unique<RefuseHidden>());
  context->AddMetricReader(plain);
  auto provider = MeterProviderFactory::Create(std::move(context));
  auto meter    = provider->GetMeter("lib");
  meter->CreateUInt64Counter("hidden")->Add(1);
  meter->CreateUInt64Counter("shown")->Add(1);
  const auto from_filtered = filtered->Take();
  EXPECT_EQ(FindMetric(from_filtered, "hidden"), nullptr);
  EXPECT_EQ(CounterValue(from_filtered, "shown"), 1);
  // `plain` still exports "hidden", so the filter applied per reader and not at recording time.
  EXPECT_EQ(CounterValue(plain->Take(), "hidden"), 1);
}

// Counts its own runs through `calls` and observes 7.0 with no attributes. The double alternative
// matches the Double observable gauges it is registered on.
void ObserveSeven(nerivant::metrics::ObserverResult result, void *calls)
{
  ++*static_cast<int *>(calls);
  nostd::get<nerivant::metrics::ObserverResultT<double> *>(result)->Observe(7.0);
}

// Callbacks run at every collection until removed, or until the
// application drops the instrument.
TEST(MeterTest, ObservableCallbacksRunAtCollection)
{
  auto reader     = std::make_shared<TestReader>();
  auto provider   = testing::MakeProvider({reader});
  auto meter      = provider->GetMeter("lib");
  auto gauge      = meter->CreateDoubleObservableGauge("g");
  auto other      = meter->CreateDoubleObservableGauge("other");
  int calls       = 0;
  int other_calls = 0;
  gauge->AddCallback(ObserveSeven, &calls);
  other->AddCallback(ObserveSeven, &other_calls);
  // Registering a callback does not run it; callbacks run only when a collection happens.
  EXPECT_EQ(calls, 0);
  const auto metrics = reader->Take();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(nostd::get<double>(FindPoint<LastValuePointData>(*FindMetric(metrics, "g"))->value),
            7.0);

  // Removal matches both the function and the same state pointer that was given to AddCallback.
  gauge->RemoveCallback(ObserveSeven, &calls);
  // Dropping `other` unregisters its callback, as other_calls staying at 1 below shows.
  other.reset();
  const auto later = reader->Take();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other_calls, 1);
  // Neither gauge observed anything, so the collection holds no metrics at all.
  EXPECT_TRUE(later.empty());
}

// Shutdown stops recording, reaches every reader once, and leaves meters
// handed out later inert; the provider's destructor shuts down too.
TEST(MeterTest, Shutdown)
{
  auto reader   = std::make_shared<TestReader>();
  auto provider = testing::MakeProvider({reader});
  auto counter  = provider->GetMeter("lib")->CreateUInt64Counter("c");
  counter->Add(1);
  EXPECT_TRUE(provider->Shutdown());
  EXPECT_TRUE(reader->IsShutdown());
  // Only the first Shutdown returns true, and ForceFlush on a shut-down provider returns false.
  EXPECT_FALSE(provider->Shutdown());
  EXPECT_FALSE(provider->ForceFlush());
  counter->Add(1);
  // Neither the counter created before shutdown nor one created on a meter fetched afterwards
  // reaches the reader.
  provider->GetMeter("lib")->CreateUInt64Counter("later")->Add(1);
  EXPECT_TRUE(reader->Take().empty());

  auto kept_reader = std::make_shared<TestReader>();
  auto dropped     = testing::MakeProvider({kept_reader});
  auto kept_meter  = dropped->GetMeter("lib");
  // This drops the last provider reference while a meter from it is still held; the reader is shut
  // down anyway.
  dropped.reset();
  EXPECT_TRUE(kept_reader->IsShutdown());
  kept_meter->CreateUInt64Counter("after")->Add(1);  // inert, and no crash
}
}  // namespace
}  // namespace nerivant::sdk::metrics
