// The metrics builder utilities: dispatch of readers and exporters to the
// registry's builders with their messages, cardinality limits, views with
// their selectors, aggregations and attribute filters, and the refusal of
// null parts.
#include "nerivant/sdk/configuration/metrics_builder_utils.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "nerivant/exporters/memory/in_memory_metric_exporter.h"
#include "nerivant/sdk/configuration/base2_exponential_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/console_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/drop_aggregation_configuration.h"
#include "nerivant/sdk/configuration/explicit_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/extension_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/metrics_builders.h"
#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/open_census_metric_producer_configuration.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/pull_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/sum_aggregation_configuration.h"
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
namespace memory = nerivant::exporter::memory;

// Builds a periodic reader model holding a default-constructed exporter model of the given kind.
// Only the extension push kind gets a name, "mine", and that is the name later registered in the
// registry, so the lookup by name finds its builder.
template <class Exporter>
std::unique_ptr<MetricReaderConfiguration> Periodic()
{
  auto reader      = std::make_unique<PeriodicMetricReaderConfiguration>();
  reader->exporter = std::make_unique<Exporter>();
  if constexpr (std::is_same_v<Exporter, ExtensionPushMetricExporterConfiguration>)
  {
    static_cast<ExtensionPushMetricExporterConfiguration &>(*reader->exporter).name = "mine";
  }
  return reader;
}

// Builds a pull reader model around a default-constructed exporter model. The name argument is
// used only for the extension pull kind; every other kind ignores it, so callers may leave it at
// its empty default.
template <class Exporter>
std::unique_ptr<MetricReaderConfiguration> Pull(const char *name = "")
{
  auto reader      = std::make_unique<PullMetricReaderConfiguration>();
  reader->exporter = std::make_unique<Exporter>();
  if constexpr (std::is_same_v<Exporter, ExtensionPullMetricExporterConfiguration>)
  {
    static_cast<ExtensionPullMetricExporterConfiguration &>(*reader->exporter).name = name;
  }
  return reader;
}

// A pull exporter is a reader of its own; this one collects when asked.
class PullReader final : public sdk::metrics::MetricReader
{
public:
  // Reports cumulative temporality for every instrument type. The tests here only check that a
  // reader was built and read its cardinality limits, so any fixed answer serves.
  sdk::metrics::AggregationTemporality GetAggregationTemporality(
      sdk::metrics::InstrumentType) const noexcept override
  {
    return sdk::metrics::AggregationTemporality::kCumulative;
  }

private:
  // Flush and shutdown have nothing to do and report success, so tearing the reader down never
  // fails.
  bool OnForceFlush(Timeout) noexcept override { return true; }
  bool OnShutdown(Timeout) noexcept override { return true; }
};

// Builder for either pull exporter kind. Interface is the builder interface it implements and
// Record the exporter model type its Build receives; the model itself is ignored.
template <class Interface, class Record>
class PullBuilder final : public Interface
{
public:
  // With null_result set to true, Build returns nullptr, which the null-parts test uses to make
  // the utilities report a pull builder that returned a null reader.
  explicit PullBuilder(bool null_result = false) : null_result_(null_result) {}
  std::unique_ptr<sdk::metrics::MetricReader> Build(const Record *) const override
  {
    // Each call makes a fresh PullReader, so one builder can serve any number of models.
    return null_result_ ? nullptr : std::make_unique<PullReader>();
  }

private:
  // Fixed at construction; Build is const and only reads it.
  bool null_result_;
};

// Every reader and exporter kind: the message without its builder, the
// Debug line with it. An exporter without a builder fails before the reader
// builder is looked at.
TEST(MetricsBuilderUtilsTest, ReadersAndExportersThroughTheRegistry)
{
  // One row per exporter kind. model makes a fresh reader model, missing is the refusal text
  // expected from an empty registry, and debug is the Debug line expected once every builder is
  // registered.
  struct Case
  {
    const char *name;
    // A plain function pointer: the Periodic instances convert to it directly, and the pull rows
    // use captureless lambdas, which convert to it as well.
    std::unique_ptr<MetricReaderConfiguration> (*model)();
    const char *missing;
    const char *debug;
  };
  // The extension rows carry their names, "mine" and "theirs", in both expected texts, so the name
  // stored in the model must be the one that is looked up and reported.
  const Case cases[] = {
      {"nwp_http", &Periodic<NwpHttpPushMetricExporterConfiguration>,
       "No http builder for NwpPushMetricExporter",
       "CreateNwpHttpPushMetricExporter() using registered http builder"},
      {"nwp_grpc", &Periodic<NwpGrpcPushMetricExporterConfiguration>,
       "No grpc builder for NwpPushMetricExporter",
       "CreateNwpGrpcPushMetricExporter() using registered grpc builder"},
      {"nwp_file", &Periodic<NwpFilePushMetricExporterConfiguration>,
       "No file builder for NwpPushMetricExporter",
       "CreateNwpFilePushMetricExporter() using registered file builder"},
      {"console", &Periodic<ConsolePushMetricExporterConfiguration>,
       "No builder for ConsolePushMetricExporter",
       "CreateConsolePushMetricExporter() using registered builder"},
      {"extension push", &Periodic<ExtensionPushMetricExporterConfiguration>,
       "No builder for ExtensionPushMetricExporter mine",
       "CreateExtensionPushMetricExporter() using registered builder mine"},
      {"prometheus", [] { return Pull<PrometheusPullMetricExporterConfiguration>(); },
       "No builder for PrometheusMetricExporter",
       "CreatePrometheusPullMetricExporter() using registered builder"},
      {"extension pull", [] { return Pull<ExtensionPullMetricExporterConfiguration>("theirs"); },
       "No builder for ExtensionPullMetricExporter theirs",
       "CreateExtensionPullMetricExporter() using registered builder theirs"},
  };
  // Each kind is checked twice with the same model: first against an empty registry, then against
  // a fully stocked one.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // One model serves both calls, so the refused attempt against the empty registry must leave it
    // usable for the successful one.
    const auto model = c.model();
    // A fresh registry for each row, so nothing registered for an earlier kind can satisfy this
    // lookup.
    Registry empty;
    EXPECT_EQ(UnsupportedMessage([&] { MetricsBuilderUtils::CreateMetricReader(&empty, model); }),
              c.missing);

    Registry registry;
    // The defaults supply the periodic reader builder; without them the push rows would stop at
    // the missing reader builder, as PeriodicReaderNeedsItsBuilder shows.
    RegisterDefaultMetricsBuilders(&registry);
    // One shared sink backs every push exporter builder registered below; this test never reads it
    // and only needs the exporters to be built.
    auto data = std::make_shared<memory::InMemoryMetricData>();
    // Each of the four built-in push kinds has a slot of its own; the extension push kind is
    // registered separately, by name.
    for (auto slot :
         {memory::PushMetricExporterSlot::kNwpHttp, memory::PushMetricExporterSlot::kNwpGrpc,
          memory::PushMetricExporterSlot::kNwpFile, memory::PushMetricExporterSlot::kConsole})
    {
      memory::SetInMemoryPushMetricExporterBuilder(&registry, slot, data);
    }
    // Registered under "mine", the name Periodic gives the extension push model.
    memory::SetInMemoryExtensionPushMetricExporterBuilder(&registry, "mine", data);
    // Both pull builders registered here return a PullReader rather than null, so the non-null
    // check below holds for the pull rows too.
    registry.SetPrometheusPullMetricExporterBuilder(
        std::make_unique<PullBuilder<PrometheusPullMetricExporterBuilder,
                                     PrometheusPullMetricExporterConfiguration>>());
    // Keyed by "theirs", matching the name the extension pull row passes to Pull.
    registry.SetExtensionPullMetricExporterBuilder(
        "theirs", std::make_unique<PullBuilder<ExtensionPullMetricExporterBuilder,
                                               ExtensionPullMetricExporterConfiguration>>());
    LogCapture log;
    EXPECT_NE(MetricsBuilderUtils::CreateMetricReader(&registry, model), nullptr);
    // Only Debug lines are inspected; a successful builder lookup is expected to leave one naming
    // its create function.
    const auto debug = log.Lines(LogCapture::LogLevel::Debug);
    EXPECT_NE(std::find(debug.begin(), debug.end(), c.debug), debug.end());
    // A pull reader is built by its exporter builder alone, so the periodic reader builder's Debug
    // line must appear for push rows and be absent for pull rows.
    const bool periodic = dynamic_cast<PeriodicMetricReaderConfiguration *>(model.get()) != nullptr;
    EXPECT_EQ(std::find(debug.begin(), debug.end(),
                        "CreatePeriodicMetricReader() using registered builder") != debug.end(),
              periodic);
  }
}

// Only the console exporter builder is registered and no defaults, so the exporter lookup succeeds
// and the refusal comes from the missing periodic reader builder.
TEST(MetricsBuilderUtilsTest, PeriodicReaderNeedsItsBuilder)
{
  Registry registry;
  auto data = std::make_shared<memory::InMemoryMetricData>();
  memory::SetInMemoryPushMetricExporterBuilder(&registry, memory::PushMetricExporterSlot::kConsole,
                                               data);
  const auto model = Periodic<ConsolePushMetricExporterConfiguration>();
  EXPECT_EQ(UnsupportedMessage([&] { MetricsBuilderUtils::CreateMetricReader(&registry, model); }),
            "No builder for PeriodicMetricReader");
}

// Producers are reported once per reader, never built; the reader is.
TEST(MetricsBuilderUtilsTest, ProducersAreIgnoredWithOneWarning)
{
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  memory::SetInMemoryPushMetricExporterBuilder(&registry, memory::PushMetricExporterSlot::kConsole,
                                               std::make_shared<memory::InMemoryMetricData>());
  auto model     = Periodic<ConsolePushMetricExporterConfiguration>();
  auto &periodic = static_cast<PeriodicMetricReaderConfiguration &>(*model);
  // Two producers are added, yet exactly one warning is expected: the report is per reader, not
  // per producer.
  periodic.producers.push_back(std::make_unique<OpenCensusMetricProducerConfiguration>());
  periodic.producers.push_back(std::make_unique<OpenCensusMetricProducerConfiguration>());
  LogCapture log;
  EXPECT_NE(MetricsBuilderUtils::CreateMetricReader(&registry, model), nullptr);
  // Compared against the whole list of Warning lines, so any extra warning from any step of the
  // build also fails the test.
  EXPECT_EQ(log.Lines(LogCapture::LogLevel::Warning),
            std::vector<std::string>{"metric producer not supported, ignoring"});
}

TEST(MetricsBuilderUtilsTest, CardinalityLimits)
{
  CardinalityLimitsConfiguration counter_only;
  // A default_limit of 0 is not a limit of zero: every kind without a value of its own gets 2000,
  // while counter keeps its explicit 5, giving {2000, 5, 2000, 2000, 2000, 2000, 2000, 2000}.
  counter_only.default_limit = 0;
  counter_only.counter       = 5;
  EXPECT_EQ(MetricsBuilderUtils::CreateCardinalityLimits(counter_only),
            (sdk::metrics::CardinalityLimits{2000, 5, 2000, 2000, 2000, 2000, 2000, 2000}));
  CardinalityLimitsConfiguration hundred;
  // A nonzero default with no per-kind value fills all eight fields, here with 100.
  hundred.default_limit = 100;
  EXPECT_EQ(MetricsBuilderUtils::CreateCardinalityLimits(hundred),
            (sdk::metrics::CardinalityLimits{100, 100, 100, 100, 100, 100, 100, 100}));

  // A reader receives them.
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  // The registered pull builder returns a PullReader, so the limits can be read back from the
  // reader that is built.
  registry.SetPrometheusPullMetricExporterBuilder(
      std::make_unique<PullBuilder<PrometheusPullMetricExporterBuilder,
                                   PrometheusPullMetricExporterConfiguration>>());
  auto model = Pull<PrometheusPullMetricExporterConfiguration>();
  // A copy of counter_only is attached, so the built reader is expected to report 5 for counters.
  static_cast<PullMetricReaderConfiguration &>(*model).cardinality_limits =
      std::make_unique<CardinalityLimitsConfiguration>(counter_only);
  EXPECT_EQ(
      MetricsBuilderUtils::CreateMetricReader(&registry, model)->GetCardinalityLimits().counter,
      5u);
}

// View model with the meter name fixed to "lib" and the stream renamed to "renamed". The default
// type none makes AddView register one entry per supported instrument type, and empty name and
// unit give match-everything filters.
std::unique_ptr<ViewConfiguration> View(InstrumentType type = InstrumentType::none,
                                        std::string name    = "",
                                        std::string unit    = "")
{
  auto view                       = std::make_unique<ViewConfiguration>();
  view->selector                  = std::make_unique<ViewSelectorConfiguration>();
  view->selector->instrument_type = type;
  view->selector->instrument_name = std::move(name);
  view->selector->unit            = std::move(unit);
  view->selector->meter_name      = "lib";
  view->stream                    = std::make_unique<ViewStreamConfiguration>();
  view->stream->name              = "renamed";
  return view;
}

// True when the predicate's dynamic type is T; used to tell which filter class a selector was
// given.
template <class T>
bool Is(const sdk::metrics::Predicate &predicate)
{
  return dynamic_cast<const T *>(&predicate) != nullptr;
}

TEST(MetricsBuilderUtilsTest, ViewRegistrationsPerInstrumentType)
{
  using SdkType = sdk::metrics::InstrumentType;
  sdk::metrics::ViewRegistry all;
  // A view of type none yields six registrations, and the index loop below relies on them coming
  // in exactly the order listed in expected.
  MetricsBuilderUtils::AddView(&all, View());
  const std::vector<SdkType> expected = {
      SdkType::kCounter,           SdkType::kHistogram,       SdkType::kUpDownCounter,
      SdkType::kObservableCounter, SdkType::kObservableGauge, SdkType::kObservableUpDownCounter};
  ASSERT_EQ(all.GetRegistrations().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
  {
    const auto &registration = all.GetRegistrations()[i];
    EXPECT_EQ(registration.instrument_selector->GetInstrumentType(), expected[i]);
    EXPECT_EQ(registration.view->GetName(), "renamed");
    // Every registration has objects of its own.
    if (i > 0)
    {
      // Only neighbours are compared; distinct pointers show each registration received a view
      // object of its own rather than one shared view.
      EXPECT_NE(registration.view.get(), all.GetRegistrations()[i - 1].view.get());
    }
  }

  // Each explicit configuration type maps to exactly one SDK type and produces exactly one
  // registration.
  const std::pair<InstrumentType, SdkType> single[] = {
      {InstrumentType::counter, SdkType::kCounter},
      {InstrumentType::histogram, SdkType::kHistogram},
      {InstrumentType::observable_counter, SdkType::kObservableCounter},
      {InstrumentType::observable_gauge, SdkType::kObservableGauge},
      {InstrumentType::observable_up_down_counter, SdkType::kObservableUpDownCounter},
      {InstrumentType::up_down_counter, SdkType::kUpDownCounter}};
  for (const auto &[type, sdk_type] : single)
  {
    sdk::metrics::ViewRegistry one;
    MetricsBuilderUtils::AddView(&one, View(type));
    ASSERT_EQ(one.GetRegistrations().size(), 1u);
    EXPECT_EQ(one.GetRegistrations()[0].instrument_selector->GetInstrumentType(), sdk_type);
  }

  sdk::metrics::ViewRegistry gauges;
  // gauge is refused with this text rather than mapped to any SDK type.
  EXPECT_EQ(UnsupportedMessage(
                [&] { MetricsBuilderUtils::AddView(&gauges, View(InstrumentType::gauge)); }),
            "Runtime does not support instrument_type: gauge with ABI version 1");
  // The refusal leaves the registry without any registration.
  EXPECT_TRUE(gauges.GetRegistrations().empty());
}

TEST(MetricsBuilderUtilsTest, SelectorPredicates)
{
  struct Case
  {
    const char *name;
    const char *unit;
    bool name_matches_everything;
    bool unit_matches_everything;
  };
  // Both an empty name and "*" give a match-everything name filter and any other name a wildcard
  // predicate; an empty unit matches everything and any other unit is matched exactly.
  const Case cases[] = {
      {"", "", true, true}, {"*", "ms", true, false}, {"http.*", "", false, true}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    sdk::metrics::ViewRegistry views;
    MetricsBuilderUtils::AddView(&views, View(InstrumentType::counter, c.name, c.unit));
    const auto &instrument = *views.GetRegistrations()[0].instrument_selector;
    EXPECT_EQ(Is<sdk::metrics::MatchEverythingPattern>(instrument.GetNameFilter()),
              c.name_matches_everything);
    EXPECT_EQ(Is<sdk::metrics::WildcardPredicate>(instrument.GetNameFilter()),
              !c.name_matches_everything);
    EXPECT_EQ(Is<sdk::metrics::MatchEverythingPattern>(instrument.GetUnitFilter()),
              c.unit_matches_everything);
    EXPECT_EQ(Is<sdk::metrics::ExactPredicate>(instrument.GetUnitFilter()),
              !c.unit_matches_everything);
    // The meter name "lib" set by View always gives an exact filter, while version and schema,
    // never set, match everything.
    const auto &meter = *views.GetRegistrations()[0].meter_selector;
    EXPECT_TRUE(Is<sdk::metrics::ExactPredicate>(meter.GetNameFilter()));
    EXPECT_TRUE(Is<sdk::metrics::MatchEverythingPattern>(meter.GetVersionFilter()));
    EXPECT_TRUE(Is<sdk::metrics::MatchEverythingPattern>(meter.GetSchemaFilter()));
  }
}

TEST(MetricsBuilderUtilsTest, AggregationsAndStreamLimits)
{
  using sdk::metrics::AggregationType;
  // A stream limit without an aggregation: a histogram config with the
  // default boundaries for histograms, a plain config for the others; the
  // type stays the default.
  {
    // View() has type none, so the loop below runs over all six registrations, exactly one of
    // which is a histogram.
    auto view                                   = View();
    view->stream->aggregation_cardinality_limit = 10;
    sdk::metrics::ViewRegistry views;
    MetricsBuilderUtils::AddView(&views, view);
    for (const auto &registration : views.GetRegistrations())
    {
      const auto &config = registration.view->GetAggregationConfig();
      ASSERT_NE(config, nullptr);
      EXPECT_EQ(registration.view->GetAggregationType(), AggregationType::kDefault);
      EXPECT_EQ(config->CardinalityLimit(), 10u);
      const auto *histogram =
          dynamic_cast<const sdk::metrics::HistogramAggregationConfig *>(config.get());
      const bool is_histogram = registration.instrument_selector->GetInstrumentType() ==
                                sdk::metrics::InstrumentType::kHistogram;
      EXPECT_EQ(histogram != nullptr, is_histogram);
      if (histogram != nullptr)
      {
        // The histogram registration receives the SDK's default boundaries with min and max
        // recorded, though the model names no aggregation.
        EXPECT_EQ(histogram->boundaries_,
                  sdk::metrics::HistogramAggregationConfig::DefaultBoundaries());
        EXPECT_TRUE(histogram->record_min_max_);
      }
    }
  }
  struct Case
  {
    const char *name;
    std::unique_ptr<AggregationConfiguration> aggregation;
    std::size_t limit;
    AggregationType type;
  };
  // An explicit histogram with no boundaries given and record_min_max turned off; both settings
  // are checked on the registered config below.
  auto explicit_empty = std::make_unique<ExplicitBucketHistogramAggregationConfiguration>();
  explicit_empty->record_min_max = false;
  auto exponential = std::make_unique<Base2ExponentialBucketHistogramAggregationConfiguration>();
  // The values pass straight through: max_scale -3 becomes max_scale_ -3 and max_size 7 becomes
  // max_buckets_ 7.
  exponential->max_scale = -3;
  exponential->max_size  = 7;
  // A limit of 0 stands for none: the sum and explicit rows pass 0, and neither ends up with a
  // limit of its own.
  Case cases[4]          = {
               {"drop with a limit", std::make_unique<DropAggregationConfiguration>(), 10,
                AggregationType::kDrop},
               {"sum without", std::make_unique<SumAggregationConfiguration>(), 0, AggregationType::kSum},
               {"explicit buckets, none given", std::move(explicit_empty), 0, AggregationType::kHistogram},
               {"exponential with a limit", std::move(exponential), 12,
                AggregationType::kBase2ExponentialHistogram},
  };
  // Taken by non-const reference because each row's aggregation is moved out into the view.
  for (Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    auto view                                   = View(InstrumentType::histogram);
    view->stream->aggregation                   = std::move(c.aggregation);
    view->stream->aggregation_cardinality_limit = c.limit;
    sdk::metrics::ViewRegistry views;
    MetricsBuilderUtils::AddView(&views, view);
    const auto &registered = *views.GetRegistrations()[0].view;
    EXPECT_EQ(registered.GetAggregationType(), c.type);
    const auto *config = registered.GetAggregationConfig().get();
    // Drop with a limit gets a plain, non-histogram config carrying 10; sum without a limit gets
    // no config object at all.
    switch (c.type)
    {
      case AggregationType::kDrop:
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(dynamic_cast<const sdk::metrics::HistogramAggregationConfig *>(config), nullptr);
        EXPECT_EQ(config->CardinalityLimit(), 10u);
        break;
      case AggregationType::kSum:
        EXPECT_EQ(config, nullptr);
        break;
      case AggregationType::kHistogram:
      {
        const auto *histogram =
            dynamic_cast<const sdk::metrics::HistogramAggregationConfig *>(config);
        ASSERT_NE(histogram, nullptr);
        EXPECT_TRUE(histogram->boundaries_.empty());
        EXPECT_FALSE(histogram->record_min_max_);
        // No limit of its own: the reader's limit for the kind applies.
        EXPECT_FALSE(histogram->HasCardinalityLimit());
        break;
      }
      default:
      {
        const auto *exp =
            dynamic_cast<const sdk::metrics::Base2ExponentialHistogramAggregationConfig *>(config);
        ASSERT_NE(exp, nullptr);
        EXPECT_EQ(exp->max_scale_, -3);
        EXPECT_EQ(exp->max_buckets_, 7u);
        EXPECT_EQ(exp->CardinalityLimit(), 12u);
      }
    }
  }
}

TEST(MetricsBuilderUtilsTest, AttributeFilters)
{
  auto view = View();
  sdk::metrics::ViewRegistry none;
  MetricsBuilderUtils::AddView(&none, view);
  // A stream with no attribute keys gets no processor attached.
  EXPECT_EQ(none.GetRegistrations()[0].view->GetAttributesProcessor(), nullptr);

  // An include/exclude model with neither list set gives the default processor rather than a
  // filter.
  auto keys = std::make_unique<IncludeExcludeConfiguration>();
  EXPECT_NE(dynamic_cast<sdk::metrics::DefaultAttributesProcessor *>(
                MetricsBuilderUtils::CreateAttributesProcessor(keys).get()),
            nullptr);

  // With only an excluded list, every key is included except the listed ones: "a" is dropped and
  // "b" kept.
  keys->excluded               = std::make_unique<StringArrayConfiguration>();
  keys->excluded->string_array = {"a"};
  auto processor               = MetricsBuilderUtils::CreateAttributesProcessor(keys);
  const auto *filter =
      dynamic_cast<sdk::metrics::IncludeExcludeAttributesProcessor *>(processor.get());
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter->IncludesAll());
  EXPECT_TRUE(filter->Included().empty());
  EXPECT_EQ(filter->Excluded(), std::vector<std::string>{"a"});
  EXPECT_FALSE(filter->IsKept("a"));
  EXPECT_TRUE(filter->IsKept("b"));

  // The same keys object is reused; adding an included list turns include-all off.
  keys->included               = std::make_unique<StringArrayConfiguration>();
  keys->included->string_array = {"b"};
  processor                    = MetricsBuilderUtils::CreateAttributesProcessor(keys);
  EXPECT_FALSE(
      dynamic_cast<sdk::metrics::IncludeExcludeAttributesProcessor &>(*processor).IncludesAll());
}

// Push exporter builder whose Build always returns nullptr, so the utilities must report a null
// exporter instead of using it.
template <class Interface, class Record>
class NullExporterBuilder final : public Interface
{
public:
  std::unique_ptr<sdk::metrics::PushMetricExporter> Build(const Record *) const override
  {
    return nullptr;
  }
};

// Periodic reader builder that discards the exporter handed to it and returns nullptr.
class NullReaderBuilder final : public PeriodicMetricReaderBuilder
{
public:
  std::unique_ptr<sdk::metrics::MetricReader> Build(
      const PeriodicMetricReaderConfiguration *,
      std::unique_ptr<sdk::metrics::PushMetricExporter> &&) const override
  {
    return nullptr;
  }
};

// A model filled by a program may lack required parts, and a builder may
// return nothing: each is refused with a message naming it, never
// dereferenced.
TEST(MetricsBuilderUtilsTest, NullPartsAreRefused)
{
  Registry registry;
  RegisterDefaultMetricsBuilders(&registry);
  // The console builder is replaced by one that returns a null exporter, and the Prometheus
  // builder is constructed to return a null reader.
  registry.SetConsolePushMetricExporterBuilder(
      std::make_unique<NullExporterBuilder<ConsolePushMetricExporterBuilder,
                                           ConsolePushMetricExporterConfiguration>>());
  registry.SetPrometheusPullMetricExporterBuilder(
      std::make_unique<PullBuilder<PrometheusPullMetricExporterBuilder,
                                   PrometheusPullMetricExporterConfiguration>>(true));

  // A null model, distinct from the models below that exist but lack their exporter.
  const std::unique_ptr<MetricReaderConfiguration> no_reader;
  const std::unique_ptr<MetricReaderConfiguration> no_push =
      std::make_unique<PeriodicMetricReaderConfiguration>();
  const std::unique_ptr<MetricReaderConfiguration> no_pull =
      std::make_unique<PullMetricReaderConfiguration>();
  const auto null_exporter = Periodic<ConsolePushMetricExporterConfiguration>();
  const auto null_pull     = Pull<PrometheusPullMetricExporterConfiguration>();
  // Registered after the models are made; only what the registry holds when the calls run matters,
  // and they all run in the loop below.
  registry.SetExtensionPushMetricExporterBuilder(
      "mine", std::make_unique<NullExporterBuilder<ExtensionPushMetricExporterBuilder,
                                                   ExtensionPushMetricExporterConfiguration>>());
  const auto null_extension = Periodic<ExtensionPushMetricExporterConfiguration>();
  auto no_selector          = View();
  no_selector->selector.reset();
  auto no_stream = View();
  no_stream->stream.reset();
  sdk::metrics::ViewRegistry views;

  // Each call is wrapped so one loop can compare the text each refusal carries.
  const struct
  {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[&] { MetricsBuilderUtils::CreateMetricReader(&registry, no_reader); },
       "CreateMetricReader() got a null model"},
      {[&] { MetricsBuilderUtils::CreateMetricReader(&registry, no_push); },
       "PeriodicMetricReader has no exporter"},
      {[&] { MetricsBuilderUtils::CreateMetricReader(&registry, no_pull); },
       "PullMetricReader has no exporter"},
      {[&] { MetricsBuilderUtils::CreateMetricReader(&registry, null_exporter); },
       "ConsolePushMetricExporterBuilder returned a null exporter"},
      {[&] { MetricsBuilderUtils::CreateMetricReader(&registry, null_extension); },
       "ExtensionPushMetricExporterBuilder returned a null exporter for mine"},
      {[&] { MetricsBuilderUtils::CreateMetricReader(&registry, null_pull); },
       "PrometheusPullMetricExporterBuilder returned a null reader"},
      {[&] { MetricsBuilderUtils::AddView(&views, nullptr); }, "AddView() got a null model"},
      {[&] { MetricsBuilderUtils::AddView(&views, no_selector); }, "View has no selector"},
      {[&] { MetricsBuilderUtils::AddView(&views, no_stream); }, "View has no stream"},
      {[&] { MetricsBuilderUtils::CreateMeterConfigurator(&registry, nullptr); },
       "CreateMeterConfigurator() got a null model"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(UnsupportedMessage(c.call), c.message);
  }

  // The console slot gets a working in-memory builder again, so the exporter step succeeds and the
  // only null left comes from NullReaderBuilder.
  memory::SetInMemoryPushMetricExporterBuilder(&registry, memory::PushMetricExporterSlot::kConsole,
                                               std::make_shared<memory::InMemoryMetricData>());
  registry.SetPeriodicMetricReaderBuilder(std::make_unique<NullReaderBuilder>());
  auto limited = Periodic<ConsolePushMetricExporterConfiguration>();
  // Limits are attached so the reader builder is reached with them present; the refusal must still
  // name the reader builder.
  static_cast<PeriodicMetricReaderConfiguration &>(*limited).cardinality_limits =
      std::make_unique<CardinalityLimitsConfiguration>();
  EXPECT_EQ(
      UnsupportedMessage([&] { MetricsBuilderUtils::CreateMetricReader(&registry, limited); }),
      "PeriodicMetricReaderBuilder returned a null reader");
}
}  // namespace
}  // namespace nerivant::sdk::configuration
