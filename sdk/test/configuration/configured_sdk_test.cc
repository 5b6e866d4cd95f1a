// Building a whole configuration into a ConfiguredSdk, and installing it.

#include "nerivant/sdk/configuration/configured_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/context/propagation/global_propagator.h"
#include "nerivant/context/propagation/noop_propagator.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/testing/concurrent_run.h"
#include "nerivant/trace/provider.h"
#include "parse_helpers.h"
#include "sdk_test_fakes.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;
using nerivant::sdk::common::internal_log::GlobalLogHandler;
using nerivant::sdk::common::internal_log::LogLevel;

namespace
{
// Turns on all four parts with console exporters and a tracecontext plus baggage composite
// propagator; tests prepend or append further keys to it.
const std::string kProviders =
    "tracer_provider: {processors: [{simple: {exporter: {console: }}}]}\n"
    "meter_provider: {readers: [{periodic: {exporter: {console: }}}]}\n"
    "logger_provider: {processors: [{simple: {exporter: {console: }}}]}\n"
    "propagator: {composite: [{tracecontext: }, {baggage: }]}\n";

// Parses kHeader followed by text; if parsing fails the first error goes into the failure message
// and the null model is passed on.
std::unique_ptr<Configuration> Model(const std::string &text)
{
  Parsed parsed = ParseText(kHeader + text);
  EXPECT_NE(parsed.model, nullptr) << (parsed.errors.empty() ? "" : parsed.errors[0]);
  return std::move(parsed.model);
}

// Keeps the process-wide state of the tests apart: log level and the four
// slots are restored to fresh no-ops after each test.
class ConfiguredSdkTest : public ::testing::Test
{
protected:
  // The level is saved before any test changes it. The provider builders are replaced by recording
  // fakes that append their name to log when called, and each propagator builder wraps the
  // standard one taken from standard_, so real propagators are still built while each call is
  // logged as "propagator <name>".
  ConfiguredSdkTest() : saved_level_(GlobalLogHandler::GetLogLevel())
  {
    registry->SetTracerProviderBuilder(
        std::make_unique<RecordingTracerProviderBuilder>(log, "tracer"));
    registry->SetMeterProviderBuilder(
        std::make_unique<RecordingMeterProviderBuilder>(log, "meter"));
    registry->SetLoggerProviderBuilder(
        std::make_unique<RecordingLoggerProviderBuilder>(log, "logger"));
    for (const std::string name : {"tracecontext", "baggage"})
    {
      registry->SetTextMapPropagatorBuilder(
          name, std::make_unique<RecordingPropagatorBuilder>(
                    log, name, standard_.GetTextMapPropagatorBuilder(name)));
    }
  }
  // The log level is restored first, then the propagator and all three provider slots are cleared,
  // so no installed object outlives the test.
  ~ConfiguredSdkTest() override
  {
    GlobalLogHandler::SetLogLevel(saved_level_);
    nerivant::context::propagation::GlobalTextMapPropagator::SetGlobalPropagator(nullptr);
    nerivant::trace::Provider::SetTracerProvider(nullptr);
    nerivant::metrics::Provider::SetMeterProvider(nullptr);
    nerivant::logs::Provider::SetLoggerProvider(nullptr);
  }

  // Reads registry at call time, so a test that replaces the registry builds through its new one.
  std::unique_ptr<ConfiguredSdk> Create(const std::string &text)
  {
    return ConfiguredSdk::Create(registry, Model(text));
  }

  // Shared by every recording fake; the order of its entries is the order in which the builders
  // were called.
  CallLog log                        = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<Registry> registry = std::make_shared<Registry>();

private:
  // Used only as the source of the standard propagator builders that the recording wrappers
  // delegate to.
  Registry standard_;
  LogLevel saved_level_;
};
}  // namespace

TEST_F(ConfiguredSdkTest, BuildsEachPartOnceInOrder)
{
  // The capture starts at Debug: the level after Create is the configured one.
  LogCapture capture;
  const auto sdk = Create("log_level: warn\n" + kProviders +
                          "resource: {attributes: [{name: service.name, value: shop}]}\n"
                          "attribute_limits: {attribute_count_limit: 10}\n");
  ASSERT_NE(sdk, nullptr);
  // The tracer is built first, then the propagators in the order the composite lists them, then
  // the meter, then the logger; each builder is called exactly once.
  EXPECT_EQ(*log, (std::vector<std::string>{"tracer", "propagator tracecontext",
                                            "propagator baggage", "meter", "logger"}));
  EXPECT_NE(sdk->tracer_provider, nullptr);
  EXPECT_NE(sdk->meter_provider, nullptr);
  EXPECT_NE(sdk->logger_provider, nullptr);
  EXPECT_NE(sdk->propagator, nullptr);
  // The configured resource attribute reaches the resource the sdk keeps.
  EXPECT_EQ(std::get<std::string>(sdk->resource.GetAttributes().at("service.name")), "shop");
  EXPECT_EQ(sdk->log_level, LogLevel::Warning);
  EXPECT_EQ(GlobalLogHandler::GetLogLevel(), LogLevel::Warning);
  // Although the capture began at Debug, Create applied warn before writing its closing Debug
  // line, so that line is not the last one captured.
  EXPECT_NE(capture.Lines().back(), "Debug: [SDK Builder] Configured SDK is enabled")
      << "the closing Debug line is judged against the new level";

  // Set to Debug by the configuration, the level lets the closing line out.
  LogCapture at_warning(LogCapture::LogLevel::Warning);
  // This capture begins at Warning, and Create lowers the level to debug before its closing line,
  // so that Debug line is the last one captured.
  ASSERT_NE(Create("log_level: debug\n"), nullptr);
  EXPECT_EQ(GlobalLogHandler::GetLogLevel(), LogLevel::Debug);
  EXPECT_EQ(at_warning.Lines().back(), "Debug: [SDK Builder] Configured SDK is enabled");
}

// Every provider builder gets the finished resource: the default, then the
// detected attributes that pass the filter, then attributes_list, then the
// configured attributes, each later source winning; and the root attribute
// limits where its context has room for them.
TEST_F(ConfiguredSdkTest, ProviderBuildersReceiveTheResourceAndTheLimits)
{
  // Records, per builder name, the resource and limits that builder received, so the three can be
  // compared with each other and with sdk->resource.
  const InputLog inputs = std::make_shared<std::map<std::string, ProviderInputs>>();
  registry->SetTracerProviderBuilder(
      std::make_unique<RecordingTracerProviderBuilder>(log, "tracer", false, inputs));
  registry->SetMeterProviderBuilder(
      std::make_unique<RecordingMeterProviderBuilder>(log, "meter", false, inputs));
  registry->SetLoggerProviderBuilder(
      std::make_unique<RecordingLoggerProviderBuilder>(log, "logger", false, inputs));
  // The fake host detector returns a fixed resource whose keys overlap the listed key shared and
  // the configured key service.name, which shows precedence, and include host.name for the filters
  // to act on.
  registry->SetHostResourceDetectorBuilder(
      std::make_unique<
          FakeDetectorBuilder<HostResourceDetectorBuilder, HostResourceDetectorConfiguration>>(
          nerivant::sdk::resource::Resource(
              nerivant::sdk::common::AttributeMap{{"detected.only", "detected"},
                                                  {"shared", "detected"},
                                                  {"host.name", "box"},
                                                  {"service.name", "detected"}})));

  const struct
  {
    std::string filter;
    // Expected attributes other than the telemetry.sdk.* ones. In the first case host.* drops
    // host.name, shared becomes listed and service.name becomes configured. In the second case the
    // detected shared and service.name are excluded, yet both still appear from the later sources,
    // because the filter applies only to detected attributes.
    std::map<std::string, std::string> attributes;  // besides the SDK's own
  } cases[] = {
      // An empty include list admits every name; an exclude-only filter
      // drops what it names.
      {"{included: [], excluded: [\"host.*\"]}",
       {{"detected.only", "detected"},
        {"shared", "listed"},
        {"list.only", "listed"},
        {"service.name", "configured"}}},
      {"{excluded: [shared, \"service.*\"]}",
       {{"detected.only", "detected"},
        {"host.name", "box"},
        {"shared", "listed"},
        {"list.only", "listed"},
        {"service.name", "configured"}}},
      {"{included: [\"detected.*\"]}",
       {{"detected.only", "detected"},
        {"shared", "listed"},
        {"list.only", "listed"},
        {"service.name", "configured"}}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.filter);
    // Each Create records again under the same three names, so the previous case's entries are
    // cleared first.
    inputs->clear();
    // attributes_list gives two comma-separated key=value pairs, and the detection block adds the
    // case's filter and the single host detector.
    const auto sdk = Create(kProviders +
                            "attribute_limits: {attribute_count_limit: 10}\n"
                            "resource:\n"
                            "  attributes_list: \"shared=listed,list.only=listed\"\n"
                            "  attributes: [{name: service.name, value: configured}]\n"
                            "  detection/development:\n"
                            "    attributes: " +
                            c.filter + "\n    detectors: [{host: }]\n");
    ASSERT_NE(sdk, nullptr);
    // One entry for each provider builder: tracer, meter and logger.
    ASSERT_EQ(inputs->size(), 3u);
    for (const auto &[name, received] : *inputs)
    {
      std::map<std::string, std::string> attributes;
      for (const auto &[key, value] : received.resource.GetAttributes())
      {
        // rfind at position 0 is a prefix test, so the SDK's own telemetry.sdk.* attributes are
        // left out of the comparison.
        if (key.rfind("telemetry.sdk.", 0) != 0)
        {
          attributes[key] = std::get<std::string>(value);
        }
      }
      EXPECT_EQ(attributes, c.attributes) << name;
      // Every builder got exactly the resource the sdk keeps.
      EXPECT_EQ(received.resource.GetAttributes(), sdk->resource.GetAttributes()) << name;
    }
    // Tracer and logger receive the count limit of 10 and no value length limit, while the meter
    // builder receives no attribute limits at all.
    ASSERT_TRUE(inputs->at("tracer").attribute_limits);
    EXPECT_EQ(inputs->at("tracer").attribute_limits->attribute_count_limit, 10u);
    EXPECT_FALSE(inputs->at("tracer").attribute_limits->attribute_value_length_limit);
    ASSERT_TRUE(inputs->at("logger").attribute_limits);
    EXPECT_EQ(inputs->at("logger").attribute_limits->attribute_count_limit, 10u);
    EXPECT_FALSE(inputs->at("meter").attribute_limits);
  }

  // Without an attribute_limits key, tracer and logger get no limits either.
  inputs->clear();
  ASSERT_NE(Create(kProviders), nullptr);
  EXPECT_FALSE(inputs->at("tracer").attribute_limits) << "no attribute_limits, no limits";
  EXPECT_FALSE(inputs->at("logger").attribute_limits);
}

TEST_F(ConfiguredSdkTest, FailuresGiveNullAndOneErrorLine)
{
  // Each case pairs a configuration with a change to a fresh registry and the message its single
  // Error line must carry.
  const struct
  {
    std::string text;
    std::function<void(Registry &)> change;
    std::string error;
  } cases[] = {
      {kProviders, [](Registry &r) { r.SetTracerProviderBuilder(nullptr); },
       "No builder for TracerProvider"},
      {kProviders, [](Registry &r) { r.SetMeterProviderBuilder(nullptr); },
       "No builder for MeterProvider"},
      {kProviders, [](Registry &r) { r.SetLoggerProviderBuilder(nullptr); },
       "No builder for LoggerProvider"},
      {kProviders,
       [this](Registry &r)
       {
         // The true argument makes this fake return a null provider, which Create reports as an
         // error instead of keeping it.
         r.SetTracerProviderBuilder(
             std::make_unique<RecordingTracerProviderBuilder>(log, "tracer", true));
       },
       "TracerProviderBuilder returned a null provider"},
      {kProviders,
       [this](Registry &r) {
         r.SetMeterProviderBuilder(
             std::make_unique<RecordingMeterProviderBuilder>(log, "meter", true));
       },
       "MeterProviderBuilder returned a null provider"},
      {kProviders,
       [this](Registry &r)
       {
         r.SetLoggerProviderBuilder(
             std::make_unique<RecordingLoggerProviderBuilder>(log, "logger", true));
       },
       "LoggerProviderBuilder returned a null provider"},
      {"propagator: {composite_list: \"tracecontext,xray\"}\n", [](Registry &) {},
       "CreateTextMapPropagator() no builder for xray"},
      {"resource: {detection/development: {detectors: [{host: }]}}\n", [](Registry &) {},
       "No builder for HostResourceDetector"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.error);
    // A fresh registry per case keeps one case's change out of the next; it gets only the three
    // recording provider builders.
    registry = std::make_shared<Registry>();
    registry->SetTracerProviderBuilder(
        std::make_unique<RecordingTracerProviderBuilder>(log, "tracer"));
    registry->SetMeterProviderBuilder(
        std::make_unique<RecordingMeterProviderBuilder>(log, "meter"));
    registry->SetLoggerProviderBuilder(
        std::make_unique<RecordingLoggerProviderBuilder>(log, "logger"));
    c.change(*registry);
    LogCapture capture;
    EXPECT_EQ(Create(c.text), nullptr);
    // Exactly one Error line, carrying the case's message after the common prefix.
    EXPECT_EQ(
        capture.Lines(LogCapture::LogLevel::Error),
        std::vector<std::string>{"[Configured Sdk] builder failed with exception: " + c.error});
  }

  LogCapture capture;
  // A null model gives a null result without logging any line.
  EXPECT_EQ(ConfiguredSdk::Create(registry, nullptr), nullptr);
  EXPECT_TRUE(capture.Lines().empty()) << "a null model is not an error";

  // A null registry fails every build, whatever the file asks for.
  for (const std::string &text :
       {std::string("propagator: {composite: [{tracecontext: }]}\n"),
        std::string("resource: {detection/development: {detectors: [{host: }]}}\n"), kProviders,
        std::string(""), std::string("disabled: true\n")})
  {
    SCOPED_TRACE(text);
    const auto model = ParseText(kHeader + text).model;
    ASSERT_NE(model, nullptr);
    LogCapture null_registry;
    EXPECT_EQ(ConfiguredSdk::Create(nullptr, model), nullptr);
    EXPECT_EQ(
        null_registry.Lines(LogCapture::LogLevel::Error),
        std::vector<std::string>{
            "[Configured Sdk] builder failed with exception: CreateConfiguredSdk() got a null "
            "registry"});
  }
}

TEST_F(ConfiguredSdkTest, DisabledBuildsNothingButSetsTheLogLevel)
{
  LogCapture capture;
  // Besides disabled, the text carries a log level, a distribution and all providers, to show
  // which of them are still read.
  const auto sdk =
      Create("disabled: true\nlog_level: error\ndistribution: {vendor: {}}\n" + kProviders);
  ASSERT_NE(sdk, nullptr);
  // No builder was called, and the resource stays empty.
  EXPECT_TRUE(log->empty());
  EXPECT_TRUE(sdk->resource.GetAttributes().empty());
  EXPECT_EQ(sdk->tracer_provider, nullptr);
  EXPECT_EQ(sdk->propagator, nullptr);
  EXPECT_EQ(GlobalLogHandler::GetLogLevel(), LogLevel::Error);
  // A distribution otherwise gives a warning, so having none shows it was not read while disabled.
  EXPECT_TRUE(capture.Lines(LogCapture::LogLevel::Warning).empty()) << "distribution not read";

  const auto before = nerivant::trace::Provider::GetTracerProvider();
  // A disabled sdk holds null providers, so installing it leaves the tracer slot as it was.
  sdk->Install();
  EXPECT_EQ(nerivant::trace::Provider::GetTracerProvider(), before);
}

TEST_F(ConfiguredSdkTest, DistributionIsAWarningOnly)
{
  LogCapture capture;
  // A distribution with content gives only the one warning; at warn level the closing Debug line
  // is filtered out, so no Debug line is captured.
  const auto sdk = Create("log_level: warn\ndistribution: {vendor: {x: 1}}\n");
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(capture.Lines(LogCapture::LogLevel::Warning),
            std::vector<std::string>{
                "[SDK Builder] the distribution model is not yet supported, ignoring"});
  EXPECT_TRUE(capture.Lines(LogCapture::LogLevel::Debug).empty());
}

TEST_F(ConfiguredSdkTest, InstallTouchesOnlyOwnedSlotsAndUnInstallLeavesNoOps)
{
  // With only a propagator configured, Install sets the propagator slot and leaves the provider
  // slots alone.
  const auto propagator_only = Create("propagator: {composite: [{tracecontext: }]}\n");
  ASSERT_NE(propagator_only, nullptr);
  const auto tracer_before = nerivant::trace::Provider::GetTracerProvider();
  const auto meter_before  = nerivant::metrics::Provider::GetMeterProvider();
  propagator_only->Install();
  EXPECT_EQ(nerivant::context::propagation::GlobalTextMapPropagator::GetGlobalPropagator(),
            propagator_only->propagator);
  EXPECT_EQ(nerivant::trace::Provider::GetTracerProvider(), tracer_before);
  EXPECT_EQ(nerivant::metrics::Provider::GetMeterProvider(), meter_before);

  const auto full = Create(kProviders);
  ASSERT_NE(full, nullptr);
  full->Install();
  EXPECT_EQ(nerivant::trace::Provider::GetTracerProvider(), full->tracer_provider);
  EXPECT_EQ(nerivant::metrics::Provider::GetMeterProvider(), full->meter_provider);
  EXPECT_EQ(nerivant::logs::Provider::GetLoggerProvider(), full->logger_provider);

  // The weak pointer shows whether UnInstall released the provider or left it owned by the sdk.
  const std::weak_ptr<nerivant::sdk::trace::TracerProvider> watched = full->tracer_provider;
  // UnInstall fills each slot with a no-op rather than null: the tracer slot holds something that
  // is not an SDK TracerProvider, and the propagator slot holds a NoOpPropagator.
  full->UnInstall();
  const auto tracer_after = nerivant::trace::Provider::GetTracerProvider();
  ASSERT_NE(tracer_after, nullptr);
  EXPECT_NE(tracer_after, full->tracer_provider);
  EXPECT_EQ(dynamic_cast<nerivant::sdk::trace::TracerProvider *>(tracer_after.get()), nullptr)
      << "a no-op is left behind";
  EXPECT_NE(nerivant::metrics::Provider::GetMeterProvider(), full->meter_provider);
  EXPECT_NE(nerivant::logs::Provider::GetLoggerProvider(), full->logger_provider);
  EXPECT_NE(
      dynamic_cast<nerivant::context::propagation::NoOpPropagator *>(
          nerivant::context::propagation::GlobalTextMapPropagator::GetGlobalPropagator().get()),
      nullptr);
  EXPECT_FALSE(watched.expired()) << "the SDK still holds its provider";
}

TEST_F(ConfiguredSdkTest, ReadersSeeAValidProviderWhileOthersInstall)
{
  const auto first  = Create(kProviders);
  const auto second = Create(kProviders);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  std::atomic<int> invalid{0};
  // Two readers run while one writer installs and uninstalls the two sdks in a mixed pattern: i=0
  // installs and uninstalls first, i=2 installs first and uninstalls second, and i=3 installs
  // second and uninstalls first. The count returned is then checked to be at least 1000.
  const auto overlapping = nerivant::testing::RunReadersDuringWrites(
      2,
      [&]
      {
        const auto tracer_provider = nerivant::trace::Provider::GetTracerProvider();
        const auto meter_provider  = nerivant::metrics::Provider::GetMeterProvider();
        const auto propagator =
            nerivant::context::propagation::GlobalTextMapPropagator::GetGlobalPropagator();
        // A null slot, or a provider that gives no tracer, counts as a read that saw an invalid
        // state while a slot was being replaced.
        if (!tracer_provider || !meter_provider || !propagator ||
            !tracer_provider->GetTracer("reader"))
        {
          ++invalid;
        }
      },
      1,
      [&](int i)
      {
        (i % 2 == 0 ? first : second)->Install();
        (i % 3 == 0 ? first : second)->UnInstall();
      });
  EXPECT_GE(overlapping, 1000);
  EXPECT_EQ(invalid, 0);
}
