// The default metrics builders and their registration: periodic reader,
// meter configurator and meter provider.
#include "nerivant/sdk/configuration/metrics_builders.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "nerivant/exporters/memory/in_memory_metric_exporter.h"
#include "nerivant/sdk/configuration/base2_exponential_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/cardinality_limits_configuration.h"
#include "nerivant/sdk/configuration/console_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/explicit_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/configuration/view_selector_configuration.h"
#include "nerivant/sdk/configuration/view_stream_configuration.h"
#include "nerivant/sdk/metrics/periodic_exporting_metric_reader.h"
#include "unsupported_message.h"

namespace nerivant::sdk::configuration
{
namespace
{
using testing::LogCapture;
using testing::UnsupportedMessage;
using MeterConfigurator = sdk::instrumentationscope::ScopeConfigurator<sdk::metrics::MeterConfig>;
namespace memory        = nerivant::exporter::memory;

// Each test registers the default metrics builders into a Registry and drives them through their
// public Build methods. The periodic reader builder wraps an exporter, the meter configurator
// builder turns name patterns into a scope configurator, and the meter provider builder combines
// views, that configurator and the readers, taking each builder from the registry in its context.
// ProviderFixture holds a registry, a resource and a provider model with one periodic reader that
// uses a console exporter. It swaps in a recording configurator builder so tests can see when the
// configurator is requested and with what model. Refusals are read back as messages through
// UnsupportedMessage.
TEST(MetricsBuildersTest, RegistrationFillsThreeSlots)
{
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  // The first builder's address is kept so the second registration can be shown to install a new
  // object in the same slot.
  const auto *reader = registry.GetPeriodicMetricReaderBuilder();
  RegisterDefaultMetricsBuilders(&registry);  // replaces, never adds
  EXPECT_NE(registry.GetPeriodicMetricReaderBuilder(), nullptr);
  EXPECT_NE(registry.GetPeriodicMetricReaderBuilder(), reader);
  EXPECT_NE(registry.GetMeterConfiguratorBuilder(), nullptr);
  EXPECT_NE(registry.GetMeterProviderBuilder(), nullptr);
  // Registration fills only the reader, configurator and provider slots; exporters, the pull
  // reader and the trace side stay empty until set elsewhere.
  EXPECT_EQ(registry.GetPullMetricReaderBuilder(), nullptr);
  EXPECT_EQ(registry.GetConsolePushMetricExporterBuilder(), nullptr);
  EXPECT_EQ(registry.GetNwpHttpPushMetricExporterBuilder(), nullptr);
  EXPECT_EQ(registry.GetTracerProviderBuilder(), nullptr);
}

// Interval and timeout reach the reader as parsed; the reader makes them
// safe (0: the default interval; beyond its range: saturated).
TEST(MetricsBuildersTest, PeriodicReaderOptions)
{
  // The interval and timeout as they come from a parsed file, and the values the built reader
  // reports for them.
  struct Case
  {
    std::size_t interval, timeout;
    int64_t effective_interval, effective_timeout;
  };
  constexpr auto kMax = std::numeric_limits<int64_t>::max();
  // Traced: {0, 500} reports an interval of 60000 with the timeout unchanged, and the size_t
  // maximum, too large for int64_t, reports int64_t's maximum for both.
  const Case cases[]  = {{1000, 500, 1000, 500},
                         {60000, 30000, 60000, 30000},
                         {0, 500, 60000, 500},
                         {std::numeric_limits<std::size_t>::max(),
                          std::numeric_limits<std::size_t>::max(), kMax, kMax}};
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.interval);
    PeriodicMetricReaderConfiguration model;
    model.interval = c.interval;
    model.timeout  = c.timeout;
    auto reader    = registry.GetPeriodicMetricReaderBuilder()->Build(
           &model, std::make_unique<memory::InMemoryMetricExporter>(nullptr));
    // Build returns the generic reader type, so it is cast to read the interval and timeout; the
    // ASSERT ends this case if the builder made some other reader.
    const auto *periodic =
        dynamic_cast<sdk::metrics::PeriodicExportingMetricReader *>(reader.get());
    ASSERT_NE(periodic, nullptr);
    EXPECT_EQ(periodic->GetExportInterval().count(), c.effective_interval);
    EXPECT_EQ(periodic->GetExportTimeout().count(), c.effective_timeout);
  }
}

// Creates a scope with only a name and asks the configurator whether that scope's meter is
// enabled.
bool Enabled(const MeterConfigurator &configurator, const char *name)
{
  return configurator.ComputeConfig(*sdk::instrumentationscope::InstrumentationScope::Create(name))
      .IsEnabled();
}

// The first matching entry wins, in file order; names are patterns.
TEST(MetricsBuildersTest, MeterConfigurator)
{
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  MeterConfiguratorConfiguration model;
  // "a*" is listed first, so "abc" matches it and is disabled even though the later exact entry
  // enables it.
  model.meters.push_back({"a*", MeterConfigConfiguration{false}});
  model.meters.push_back({"abc", MeterConfigConfiguration{true}});
  auto configurator = registry.GetMeterConfiguratorBuilder()->Build(&model);
  EXPECT_FALSE(Enabled(*configurator, "abc"));
  // "a" is disabled too, so the star also matches an empty remainder.
  EXPECT_FALSE(Enabled(*configurator, "a"));
  // "b" matches no entry and gets the default config, which is enabled when the model leaves it
  // unset.
  EXPECT_TRUE(Enabled(*configurator, "b"));

  // The model is edited and built again; the configurator built earlier is not affected, so a
  // fresh one is checked.
  model.default_config.enabled = false;
  EXPECT_FALSE(Enabled(*registry.GetMeterConfiguratorBuilder()->Build(&model), "b"));
}

// Records the configurator models it is asked for, then builds as the
// default does.
class RecordingConfiguratorBuilder final : public MeterConfiguratorBuilder
{
public:
  // The vector is not owned: it must outlive the builder and every registry that holds it.
  explicit RecordingConfiguratorBuilder(std::vector<std::string> *calls) : calls_(calls) {}
  std::unique_ptr<MeterConfigurator> Build(
      const MeterConfiguratorConfiguration *model) const override
  {
    // Each call records "enabled" or "disabled" for the default config and then the number of
    // meter entries, for example "enabled 0" for an empty model.
    calls_->push_back(std::string(model->default_config.enabled ? "enabled" : "disabled") + " " +
                      std::to_string(model->meters.size()));
    // The returned configurator ignores the model's entries and enables every meter.
    return std::make_unique<MeterConfigurator>(
        MeterConfigurator::Builder(sdk::metrics::MeterConfig::Enabled()).Build());
  }

private:
  std::vector<std::string> *calls_;
};

struct ProviderFixture
{
  ProviderFixture()
  {
    RegisterDefaultMetricsBuilders(&registry);
    // This replaces the default configurator builder that was just registered, so the provider
    // builder finds the recording one.
    registry.SetMeterConfiguratorBuilder(std::make_unique<RecordingConfiguratorBuilder>(&calls));
    auto reader      = std::make_unique<PeriodicMetricReaderConfiguration>();
    // The default registration leaves the console exporter slot empty, so building fails at this
    // reader unless a test fills that slot.
    reader->exporter = std::make_unique<ConsolePushMetricExporterConfiguration>();
    model.readers.push_back(std::move(reader));
  }
  std::shared_ptr<sdk::metrics::MeterProvider> Build()
  {
    // The context points at the fixture's own registry and resource, so the fixture must outlive
    // the call.
    return registry.GetMeterProviderBuilder()->Build(
        MeterProviderBuilderContext{&registry, &resource}, &model);
  }

  // Declared before registry, so it is destroyed after the registry and the recording builder that
  // points at it.
  std::vector<std::string> calls;
  Registry registry;
  sdk::resource::Resource resource;
  MeterProviderConfiguration model;
};

TEST(MetricsBuildersTest, MeterProviderContextMustBeComplete)
{
  ProviderFixture f;
  const MeterProviderBuilder *builder = f.registry.GetMeterProviderBuilder();
  const std::string expected =
      "MeterProviderBuilderContext must have non-null registry and resource.";
  // A null resource and a null registry give the same message.
  EXPECT_EQ(UnsupportedMessage(
                [&] {
                  builder->Build({&f.registry, nullptr}, &f.model);
                }),
            expected);
  EXPECT_EQ(UnsupportedMessage(
                [&] {
                  builder->Build({nullptr, &f.resource}, &f.model);
                }),
            expected);
  // The context is checked before the configurator builder is ever asked.
  EXPECT_TRUE(f.calls.empty());
}

// Views first, then the meter configurator (always asked for, enabling
// every meter when the file names none), then the readers in order: the
// first fault met is the one reported.
TEST(MetricsBuildersTest, MeterProviderBuildOrder)
{
  ProviderFixture f;
  {
    LogCapture log;
    // The empty console slot makes the reader fail, yet the debug line shows the configurator was
    // already built from the registered builder.
    EXPECT_EQ(UnsupportedMessage([&] { f.Build(); }), "No builder for ConsolePushMetricExporter");
    EXPECT_EQ(log.Lines(LogCapture::LogLevel::Debug),
              std::vector<std::string>{"CreateMeterConfigurator() using registered builder"});
  }
  // One request, with the default config enabled and no meter entries in the fixture's model.
  EXPECT_EQ(f.calls, std::vector<std::string>{"enabled 0"});

  auto gauge_view                       = std::make_unique<ViewConfiguration>();
  gauge_view->selector                  = std::make_unique<ViewSelectorConfiguration>();
  // A view that selects gauges is refused for this ABI before anything else is built.
  gauge_view->selector->instrument_type = InstrumentType::gauge;
  gauge_view->stream                    = std::make_unique<ViewStreamConfiguration>();
  f.model.views.push_back(std::move(gauge_view));
  EXPECT_EQ(UnsupportedMessage([&] { f.Build(); }),
            "Runtime does not support instrument_type: gauge with ABI version 1");
  // The count is still one, so the refused view stopped the build before the configurator was
  // requested again.
  EXPECT_EQ(f.calls.size(), 1u);

  f.model.views.clear();
  // With the views cleared and the slot emptied, the build now fails on the missing configurator
  // builder, ahead of the readers.
  f.registry.SetMeterConfiguratorBuilder(nullptr);
  EXPECT_EQ(UnsupportedMessage([&] { f.Build(); }), "No builder for MeterConfigurator");
}

// Builders are public: a null model, or a null entry in the provider's
// lists, is refused by name before anything is built from it.
TEST(MetricsBuildersTest, NullModelsAreRefused)
{
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  const sdk::resource::Resource resource;
  MeterProviderConfiguration null_view;
  // emplace_back with no argument adds a null pointer entry.
  null_view.views.emplace_back();
  MeterProviderConfiguration null_reader;
  null_reader.readers.emplace_back();
  const MeterProviderBuilderContext context{&registry, &resource};
  const struct
  {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { registry.GetMeterProviderBuilder()->Build(context, nullptr); },
       "MeterProviderBuilder::Build() got a null model"},
      {[&] { registry.GetMeterProviderBuilder()->Build(context, &null_view); },
       "MeterProvider has a null view entry"},
      {[&] { registry.GetMeterProviderBuilder()->Build(context, &null_reader); },
       "MeterProvider has a null reader entry"},
      {[&] { registry.GetPeriodicMetricReaderBuilder()->Build(nullptr, nullptr); },
       "PeriodicMetricReaderBuilder::Build() got a null model"},
      {[&] { registry.GetMeterConfiguratorBuilder()->Build(nullptr); },
       "MeterConfiguratorBuilder::Build() got a null model"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(UnsupportedMessage(c.call), c.message);
  }
}

// The periodic reader's cardinality limits reach the SDK. A histogram view
// without a stream limit of its own leaves the reader's limit for
// histograms in effect; a stream limit wins over it.
TEST(MetricsBuildersTest, CardinalityLimitsOfThePeriodicReader)
{
  struct Case
  {
    const char *name;
    bool exponential;
    std::size_t stream_limit;
    std::size_t points;
  };
  // Ten attribute sets are recorded against a histogram limit of 3 and a default of 50: without a
  // stream limit both aggregations export 3 points, and a stream limit of 5 exports 5.
  const Case cases[] = {{"explicit buckets, no stream limit", false, 0, 3},
                        {"exponential, no stream limit", true, 0, 3},
                        {"explicit buckets, stream limit", false, 5, 5}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    ProviderFixture f;
    auto data = std::make_shared<memory::InMemoryMetricData>();
    // Puts an in-memory exporter builder in the console slot, so the fixture's only reader exports
    // into `data`.
    memory::SetInMemoryPushMetricExporterBuilder(&f.registry,
                                                 memory::PushMetricExporterSlot::kConsole, data);
    // The fixture's only reader is a PeriodicMetricReaderConfiguration, so this cast matches what
    // it pushed.
    auto &reader = static_cast<PeriodicMetricReaderConfiguration &>(*f.model.readers[0]);
    reader.cardinality_limits                = std::make_unique<CardinalityLimitsConfiguration>();
    reader.cardinality_limits->default_limit = 50;
    reader.cardinality_limits->histogram     = 3;
    auto view                                = std::make_unique<ViewConfiguration>();
    view->selector                           = std::make_unique<ViewSelectorConfiguration>();
    view->selector->instrument_type          = InstrumentType::histogram;
    view->stream                             = std::make_unique<ViewStreamConfiguration>();
    if (c.exponential)
    {
      view->stream->aggregation =
          std::make_unique<Base2ExponentialBucketHistogramAggregationConfiguration>();
    }
    else
    {
      view->stream->aggregation =
          std::make_unique<ExplicitBucketHistogramAggregationConfiguration>();
    }
    // 0 stands for no stream limit of the view's own, as the cases use it.
    view->stream->aggregation_cardinality_limit = c.stream_limit;
    f.model.views.push_back(std::move(view));

    auto provider  = f.Build();
    auto histogram = provider->GetMeter("lib")->CreateDoubleHistogram("h");
    for (int i = 0; i < 10; ++i)
    {
      // Ten distinct "set" values make ten series, more than any limit in the cases.
      histogram->Record(1.0, {{"set", i}});
    }
    // ForceFlush makes the reader export at once, without waiting for its interval.
    ASSERT_TRUE(provider->ForceFlush());
    const auto metrics = data->Find("h");
    ASSERT_EQ(metrics.size(), 1u);
    EXPECT_EQ(metrics[0].point_data_attributes.size(), c.points);
  }
}

TEST(MetricsBuildersTest, ExemplarFilterWarning)
{
  // Only always_off gives no warning; the other two filters each log one warning and are ignored.
  for (const auto &[filter, warnings] : {std::pair{ExemplarFilter::always_off, 0u},
                                         {ExemplarFilter::always_on, 1u},
                                         {ExemplarFilter::trace_based, 1u}})
  {
    SCOPED_TRACE(static_cast<int>(filter));
    ProviderFixture f;
    memory::SetInMemoryPushMetricExporterBuilder(&f.registry,
                                                 memory::PushMetricExporterSlot::kConsole,
                                                 std::make_shared<memory::InMemoryMetricData>());
    f.model.exemplar_filter = filter;
    LogCapture log;
    // The warning does not stop the build: a provider is still returned.
    EXPECT_NE(f.Build(), nullptr);
    const auto lines = log.Lines(LogCapture::LogLevel::Warning);
    EXPECT_EQ(lines.size(), warnings);
    if (warnings != 0)
    {
      EXPECT_EQ(lines[0], "ENABLE_METRICS_EXEMPLAR_PREVIEW not set, ignoring exemplar filter");
    }
  }
}
}  // namespace
}  // namespace nerivant::sdk::configuration
