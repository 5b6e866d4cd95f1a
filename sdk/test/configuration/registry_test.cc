/*
 * Tests the builder registry: a new registry resolves exactly five propagator names and leaves
 * every typed builder slot empty. Setting a builder replaces and destroys the one held before, and
 * setting null clears the slot. Extension builders are found only by their exact name and only
 * within their own kind. Two registries share no state. The helpers below reduce a propagator to
 * its header names and a sampler builder to an identifying number, and they count live instances.
 */
#include "nerivant/sdk/configuration/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace nerivant::sdk::configuration;

namespace
{
// Header names a propagator writes, in its own order.
std::vector<std::string> FieldsOf(const nerivant::context::propagation::TextMapPropagator &p)
{
  std::vector<std::string> fields;
  p.Fields(
      [&fields](nerivant::nostd::string_view field)
      {
        // Each name the propagator passes to the callback is appended in the order it arrives.
        fields.emplace_back(field);
        return true;
      });
  return fields;
}

// Counts its live instances, so a test sees when the registry destroys one,
// and carries a number, so a test sees which one the registry holds.
class CountedSamplerBuilder : public AlwaysOnSamplerBuilder
{
public:
  // The counter is held by reference, so it must outlive every instance; after each construction
  // and destruction, `live` equals the number of instances alive.
  CountedSamplerBuilder(int &live, int id) : id(id), live_(live) { ++live_; }
  ~CountedSamplerBuilder() override { --live_; }
  std::unique_ptr<nerivant::sdk::trace::Sampler> Build(
      const AlwaysOnSamplerConfiguration *) const override
  {
    // The product is never used: the tests compare only which builder the registry holds.
    return nullptr;
  }

  const int id;

private:
  int &live_;
};

int IdOf(const AlwaysOnSamplerBuilder *builder)
{
  // A null builder or one of another type gives 0, which the ids 1 and 2 used in the tests never
  // equal.
  const auto *counted = dynamic_cast<const CountedSamplerBuilder *>(builder);
  return counted != nullptr ? counted->id : 0;
}

// Used only for its address, to check that an extension lookup returns the very object that was
// stored.
class NamedSamplerBuilder : public ExtensionSamplerBuilder
{
public:
  std::unique_ptr<nerivant::sdk::trace::Sampler> Build(
      const ExtensionSamplerConfiguration *) const override
  {
    return nullptr;
  }
};
}  // namespace

TEST(RegistryTest, NewRegistryHoldsOnlyTheStandardPropagators)
{
  const Registry registry;
  // Each standard name is paired with the first header name its propagator reports; for example,
  // b3multi starts with X-B3-TraceId, which tells it apart from the single-header b3.
  const std::pair<std::string, std::string> propagators[] = {
      {"tracecontext", "traceparent"}, {"baggage", "baggage"},      {"b3", "b3"},
      {"b3multi", "X-B3-TraceId"},     {"jaeger", "uber-trace-id"},
  };
  for (const auto &[name, first_field] : propagators)
  {
    const TextMapPropagatorBuilder *builder = registry.GetTextMapPropagatorBuilder(name);
    // ASSERT ends the test before `Build` or `front()` runs on a missing builder.
    ASSERT_NE(builder, nullptr) << name;
    const auto built = builder->Build();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(FieldsOf(*built).front(), first_field) << name;
  }
  // Lookup is exact: a different case, a trailing space, the empty name and an unknown name all
  // give null.
  for (const std::string other : {"TraceContext", "B3", "tracecontext ", "", "xray"})
  {
    EXPECT_EQ(registry.GetTextMapPropagatorBuilder(other), nullptr) << other;
  }

  // Each lambda turns one typed getter's pointer into `const void *`, so a single loop can check
  // every slot.
  const std::vector<std::function<const void *()>> typed = {
      [&] { return registry.GetNwpHttpSpanBuilder(); },
      [&] { return registry.GetNwpGrpcSpanBuilder(); },
      [&] { return registry.GetNwpFileSpanBuilder(); },
      [&] { return registry.GetConsoleSpanBuilder(); },
      [&] { return registry.GetNwpHttpPushMetricExporterBuilder(); },
      [&] { return registry.GetNwpGrpcPushMetricExporterBuilder(); },
      [&] { return registry.GetNwpFilePushMetricExporterBuilder(); },
      [&] { return registry.GetConsolePushMetricExporterBuilder(); },
      [&] { return registry.GetPrometheusPullMetricExporterBuilder(); },
      [&] { return registry.GetPeriodicMetricReaderBuilder(); },
      [&] { return registry.GetPullMetricReaderBuilder(); },
      [&] { return registry.GetNwpHttpLogRecordBuilder(); },
      [&] { return registry.GetNwpGrpcLogRecordBuilder(); },
      [&] { return registry.GetNwpFileLogRecordBuilder(); },
      [&] { return registry.GetConsoleLogRecordBuilder(); },
      [&] { return registry.GetAlwaysOnSamplerBuilder(); },
      [&] { return registry.GetAlwaysOffSamplerBuilder(); },
      [&] { return registry.GetTraceIdRatioBasedSamplerBuilder(); },
      [&] { return registry.GetProbabilitySamplerBuilder(); },
      [&] { return registry.GetParentBasedSamplerBuilder(); },
      [&] { return registry.GetJaegerRemoteSamplerBuilder(); },
      [&] { return registry.GetComposableAlwaysOnSamplerBuilder(); },
      [&] { return registry.GetComposableAlwaysOffSamplerBuilder(); },
      [&] { return registry.GetComposableProbabilitySamplerBuilder(); },
      [&] { return registry.GetComposableParentThresholdSamplerBuilder(); },
      [&] { return registry.GetComposableRuleBasedSamplerBuilder(); },
      [&] { return registry.GetCompositeSamplerBuilder(); },
      [&] { return registry.GetBatchSpanProcessorBuilder(); },
      [&] { return registry.GetSimpleSpanProcessorBuilder(); },
      [&] { return registry.GetBatchLogRecordProcessorBuilder(); },
      [&] { return registry.GetSimpleLogRecordProcessorBuilder(); },
      [&] { return registry.GetTracerConfiguratorBuilder(); },
      [&] { return registry.GetMeterConfiguratorBuilder(); },
      [&] { return registry.GetLoggerConfiguratorBuilder(); },
      [&] { return registry.GetTracerProviderBuilder(); },
      [&] { return registry.GetMeterProviderBuilder(); },
      [&] { return registry.GetLoggerProviderBuilder(); },
      [&] { return registry.GetOpenCensusMetricProducerBuilder(); },
      [&] { return registry.GetContainerResourceDetectorBuilder(); },
      [&] { return registry.GetHostResourceDetectorBuilder(); },
      [&] { return registry.GetProcessResourceDetectorBuilder(); },
      [&] { return registry.GetServiceResourceDetectorBuilder(); },
  };
  for (std::size_t i = 0; i < typed.size(); ++i)
  {
    // The index names the failing getter; for example, slot 15 is the always-on sampler.
    EXPECT_EQ(typed[i](), nullptr) << "typed slot " << i;
  }
}

TEST(RegistryTest, SettingReplacesAndDestroysThePreviousBuilder)
{
  int live = 0;
  Registry registry;
  // Constructing the first builder raises `live` to 1.
  registry.SetAlwaysOnSamplerBuilder(std::make_unique<CountedSamplerBuilder>(live, 1));
  EXPECT_EQ(IdOf(registry.GetAlwaysOnSamplerBuilder()), 1);
  registry.SetAlwaysOnSamplerBuilder(std::make_unique<CountedSamplerBuilder>(live, 2));
  // The second builder raised `live` to 2, and destroying the first brought it back to 1.
  EXPECT_EQ(live, 1) << "the first builder is destroyed when replaced";
  EXPECT_EQ(IdOf(registry.GetAlwaysOnSamplerBuilder()), 2);
  // Clearing the slot destroys the second builder too, so `live` ends at 0.
  registry.SetAlwaysOnSamplerBuilder(nullptr);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(registry.GetAlwaysOnSamplerBuilder(), nullptr);

  // `other` is never modified; the last check uses it to show that changes to `registry` do not
  // reach it.
  Registry other;
  auto replacement     = std::make_unique<NamedSamplerBuilder>();
  // The address is taken before the move, so it still identifies the stored object afterwards.
  const auto *expected = replacement.get();
  registry.SetExtensionSamplerBuilder("my_sampler", std::move(replacement));
  EXPECT_EQ(registry.GetExtensionSamplerBuilder("my_sampler"), expected);
  // Extension names are case-sensitive and never match a prefix.
  EXPECT_EQ(registry.GetExtensionSamplerBuilder("My_Sampler"), nullptr);
  EXPECT_EQ(registry.GetExtensionSamplerBuilder("my"), nullptr);
  // The same name under a different builder kind finds nothing, so each kind has its own
  // namespace.
  EXPECT_EQ(registry.GetExtensionSpanExporterBuilder("my_sampler"), nullptr);

  // A later builder under a standard name wins; a null one reads back null.
  struct CustomB3 : TextMapPropagatorBuilder
  {
    std::unique_ptr<nerivant::context::propagation::TextMapPropagator> Build() const override
    {
      return nullptr;
    }
  };
  auto custom                = std::make_unique<CustomB3>();
  const auto *custom_pointer = custom.get();
  registry.SetTextMapPropagatorBuilder("b3", std::move(custom));
  EXPECT_EQ(registry.GetTextMapPropagatorBuilder("b3"), custom_pointer);
  // Setting null under a standard name leaves the name unresolved rather than restoring the
  // standard builder.
  registry.SetTextMapPropagatorBuilder("b3", nullptr);
  EXPECT_EQ(registry.GetTextMapPropagatorBuilder("b3"), nullptr);
  EXPECT_NE(other.GetTextMapPropagatorBuilder("b3"), nullptr) << "registries are independent";
}
