/*
 * Tests the configuration model: that every concrete record, reached through its family's base,
 * dispatches Accept to the visitor operation made for it; that default-constructed records hold
 * their defaults; that enumerations keep their numeric values; and that destroying a Configuration
 * releases its document first and every retained node once. RecordingVisitor implements all the
 * visitor interfaces and notes the last operation and record address, Row wraps one record per
 * table row, and FakeDocument and FakeNode report their destruction into a shared Lifetimes.
 */
#include "nerivant/sdk/configuration/configuration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inert_document_node.h"

using namespace nerivant::sdk::configuration;

namespace
{
// Remembers the last visit operation that ran and the record it was given.
class RecordingVisitor : public AttributeValueConfigurationVisitor,
                         public ResourceDetectorConfigurationVisitor,
                         public SpanProcessorConfigurationVisitor,
                         public SpanExporterConfigurationVisitor,
                         public SamplerConfigurationVisitor,
                         public ComposableSamplerConfigurationVisitor,
                         public MetricReaderConfigurationVisitor,
                         public PushMetricExporterConfigurationVisitor,
                         public PullMetricExporterConfigurationVisitor,
                         public MetricProducerConfigurationVisitor,
                         public AggregationConfigurationVisitor,
                         public LogRecordProcessorConfigurationVisitor,
                         public LogRecordExporterConfigurationVisitor
{
public:
  // Name of the last operation that ran; empty until a visit happens.
  std::string operation;
  // Address of the record that operation received, compared with the record's own address to show
  // Accept passes the record itself.
  const void *model{nullptr};

// Each use defines one override that records its own name through Hit. The same name, such as
// VisitExtension or VisitBatch, is declared once per visitor interface; the parameter type decides
// which base's operation it overrides.
#define RECORD(Operation, Record)          \
  void Operation(const Record *m) override \
  {                                        \
    Hit(#Operation, m);                    \
  }

  // Grouped by visitor interface, in the same order as the rows of the dispatch test.
  RECORD(VisitString, StringAttributeValueConfiguration)
  RECORD(VisitInteger, IntegerAttributeValueConfiguration)
  RECORD(VisitDouble, DoubleAttributeValueConfiguration)
  RECORD(VisitBoolean, BooleanAttributeValueConfiguration)
  RECORD(VisitStringArray, StringArrayAttributeValueConfiguration)
  RECORD(VisitIntegerArray, IntegerArrayAttributeValueConfiguration)
  RECORD(VisitDoubleArray, DoubleArrayAttributeValueConfiguration)
  RECORD(VisitBooleanArray, BooleanArrayAttributeValueConfiguration)

  RECORD(VisitContainer, ContainerResourceDetectorConfiguration)
  RECORD(VisitHost, HostResourceDetectorConfiguration)
  RECORD(VisitProcess, ProcessResourceDetectorConfiguration)
  RECORD(VisitService, ServiceResourceDetectorConfiguration)
  RECORD(VisitExtension, ExtensionResourceDetectorConfiguration)

  RECORD(VisitBatch, BatchSpanProcessorConfiguration)
  RECORD(VisitSimple, SimpleSpanProcessorConfiguration)
  RECORD(VisitExtension, ExtensionSpanProcessorConfiguration)

  RECORD(VisitNwpHttp, NwpHttpSpanExporterConfiguration)
  RECORD(VisitNwpGrpc, NwpGrpcSpanExporterConfiguration)
  RECORD(VisitNwpFile, NwpFileSpanExporterConfiguration)
  RECORD(VisitConsole, ConsoleSpanExporterConfiguration)
  RECORD(VisitExtension, ExtensionSpanExporterConfiguration)

  RECORD(VisitAlwaysOff, AlwaysOffSamplerConfiguration)
  RECORD(VisitAlwaysOn, AlwaysOnSamplerConfiguration)
  RECORD(VisitJaegerRemote, JaegerRemoteSamplerConfiguration)
  RECORD(VisitParentBased, ParentBasedSamplerConfiguration)
  RECORD(VisitProbability, ProbabilitySamplerConfiguration)
  RECORD(VisitTraceIdRatioBased, TraceIdRatioBasedSamplerConfiguration)
  RECORD(VisitExtension, ExtensionSamplerConfiguration)
  RECORD(VisitComposite, CompositeSamplerConfiguration)

  RECORD(VisitComposableAlwaysOff, ComposableAlwaysOffSamplerConfiguration)
  RECORD(VisitComposableAlwaysOn, ComposableAlwaysOnSamplerConfiguration)
  RECORD(VisitComposableProbability, ComposableProbabilitySamplerConfiguration)
  RECORD(VisitComposableParentThreshold, ComposableParentThresholdSamplerConfiguration)
  RECORD(VisitComposableRuleBased, ComposableRuleBasedSamplerConfiguration)
  RECORD(VisitComposableExtension, ExtensionComposableSamplerConfiguration)

  RECORD(VisitPeriodic, PeriodicMetricReaderConfiguration)
  RECORD(VisitPull, PullMetricReaderConfiguration)

  RECORD(VisitNwpHttp, NwpHttpPushMetricExporterConfiguration)
  RECORD(VisitNwpGrpc, NwpGrpcPushMetricExporterConfiguration)
  RECORD(VisitNwpFile, NwpFilePushMetricExporterConfiguration)
  RECORD(VisitConsole, ConsolePushMetricExporterConfiguration)
  RECORD(VisitExtension, ExtensionPushMetricExporterConfiguration)

  RECORD(VisitPrometheus, PrometheusPullMetricExporterConfiguration)
  RECORD(VisitExtension, ExtensionPullMetricExporterConfiguration)

  RECORD(VisitOpenCensus, OpenCensusMetricProducerConfiguration)
  RECORD(VisitExtension, ExtensionMetricProducerConfiguration)

  RECORD(VisitBase2ExponentialBucketHistogram,
         Base2ExponentialBucketHistogramAggregationConfiguration)
  RECORD(VisitDefault, DefaultAggregationConfiguration)
  RECORD(VisitDrop, DropAggregationConfiguration)
  RECORD(VisitExplicitBucketHistogram, ExplicitBucketHistogramAggregationConfiguration)
  RECORD(VisitLastValue, LastValueAggregationConfiguration)
  RECORD(VisitSum, SumAggregationConfiguration)

  RECORD(VisitBatch, BatchLogRecordProcessorConfiguration)
  RECORD(VisitSimple, SimpleLogRecordProcessorConfiguration)
  RECORD(VisitExtension, ExtensionLogRecordProcessorConfiguration)

  RECORD(VisitNwpHttp, NwpHttpLogRecordExporterConfiguration)
  RECORD(VisitNwpGrpc, NwpGrpcLogRecordExporterConfiguration)
  RECORD(VisitNwpFile, NwpFileLogRecordExporterConfiguration)
  RECORD(VisitConsole, ConsoleLogRecordExporterConfiguration)
  RECORD(VisitExtension, ExtensionLogRecordExporterConfiguration)
#undef RECORD

private:
  // Overwrites both fields, so after a visit they describe only that one.
  void Hit(const char *op, const void *m)
  {
    operation = op;
    model     = m;
  }
};

// One concrete record, accepted through its family's base as builders do.
struct DispatchRow
{
  // Record type name, streamed with a failed expectation to say which row broke.
  std::string record;
  // Operation the row expects Accept to run.
  std::string operation;
  // Runs Accept and returns the address of the record it ran on.
  std::function<const void *(RecordingVisitor &)> accept;
};

// Builds a row for Record seen as Base. The record is made once and shared into the lambda, so
// each call of accept visits the same object and returns its address.
template <class Base, class Record>
DispatchRow Row(const char *record, const char *operation)
{
  auto model = std::make_shared<Record>();
  return {record, operation,
          [model](RecordingVisitor &visitor) -> const void *
          {
            // The cast makes the call go through the base's virtual Accept, as a builder holding
            // only a base pointer would, so a record that inherits the wrong override is caught.
            static_cast<const Base &>(*model).Accept(&visitor);
            return model.get();
          }};
}
// Stringizes both names so each row states them only once.
#define ROW(Base, Record, Operation) Row<Base, Record>(#Record, #Operation)

// Counts nodes that are alive and logs the order in which nodes and the
// document are destroyed.
struct Lifetimes
{
  // Raised by each FakeNode constructor and lowered by its destructor; zero means every node has
  // been released.
  int live_nodes{0};
  // Gets "node" or "document" as each is destroyed, so the front shows what went first.
  std::vector<std::string> destroyed;
};

// A retained node; nothing reads it here, so every operation is inert.
class FakeNode : public nerivant::sdk::configuration::testing::InertDocumentNode
{
public:
  explicit FakeNode(Lifetimes &lifetimes) : lifetimes_(lifetimes) { ++lifetimes_.live_nodes; }
  ~FakeNode() override
  {
    --lifetimes_.live_nodes;
    lifetimes_.destroyed.push_back("node");
  }

private:
  // Held by reference, so the Lifetimes must outlive every node; the retention test declares it
  // before the Configuration for that reason.
  Lifetimes &lifetimes_;
};

class FakeDocument : public Document
{
public:
  explicit FakeDocument(Lifetimes &lifetimes) : lifetimes_(lifetimes) {}
  ~FakeDocument() override { lifetimes_.destroyed.push_back("document"); }

  // Each call makes a new counted node that the caller owns.
  std::unique_ptr<DocumentNode> GetRootNode() override
  {
    return std::make_unique<FakeNode>(lifetimes_);
  }

private:
  Lifetimes &lifetimes_;
};

// Makes an extension-like record of type T holding a retained node.
template <class T>
std::unique_ptr<T> Retaining(Lifetimes &lifetimes)
{
  // Fills the two fields the retention test relies on; the node counts as live from here until the
  // record owning it is destroyed.
  auto model  = std::make_unique<T>();
  model->name = "custom";
  model->node = std::make_unique<FakeNode>(lifetimes);
  return model;
}
}  // namespace

TEST(ConfigurationModelTest, EveryRecordAcceptsIntoTheOperationOfItsOwnClass)
{
  using AV  = AttributeValueConfiguration;
  using RD  = ResourceDetectorConfiguration;
  using SP  = SpanProcessorConfiguration;
  using SE  = SpanExporterConfiguration;
  using S   = SamplerConfiguration;
  using CS  = ComposableSamplerConfiguration;
  using MR  = MetricReaderConfiguration;
  using PSH = PushMetricExporterConfiguration;
  using PLL = PullMetricExporterConfiguration;
  using MP  = MetricProducerConfiguration;
  using AG  = AggregationConfiguration;
  using LP  = LogRecordProcessorConfiguration;
  using LE  = LogRecordExporterConfiguration;

  // Operation names repeat across families, such as VisitNwpHttp for spans, metrics and logs, and
  // only the record type tells them apart, which is why each row names its base.
  const DispatchRow rows[] = {
      ROW(AV, StringAttributeValueConfiguration, VisitString),
      ROW(AV, IntegerAttributeValueConfiguration, VisitInteger),
      ROW(AV, DoubleAttributeValueConfiguration, VisitDouble),
      ROW(AV, BooleanAttributeValueConfiguration, VisitBoolean),
      ROW(AV, StringArrayAttributeValueConfiguration, VisitStringArray),
      ROW(AV, IntegerArrayAttributeValueConfiguration, VisitIntegerArray),
      ROW(AV, DoubleArrayAttributeValueConfiguration, VisitDoubleArray),
      ROW(AV, BooleanArrayAttributeValueConfiguration, VisitBooleanArray),

      ROW(RD, ContainerResourceDetectorConfiguration, VisitContainer),
      ROW(RD, HostResourceDetectorConfiguration, VisitHost),
      ROW(RD, ProcessResourceDetectorConfiguration, VisitProcess),
      ROW(RD, ServiceResourceDetectorConfiguration, VisitService),
      ROW(RD, ExtensionResourceDetectorConfiguration, VisitExtension),

      ROW(SP, BatchSpanProcessorConfiguration, VisitBatch),
      ROW(SP, SimpleSpanProcessorConfiguration, VisitSimple),
      ROW(SP, ExtensionSpanProcessorConfiguration, VisitExtension),

      ROW(SE, NwpHttpSpanExporterConfiguration, VisitNwpHttp),
      ROW(SE, NwpGrpcSpanExporterConfiguration, VisitNwpGrpc),
      ROW(SE, NwpFileSpanExporterConfiguration, VisitNwpFile),
      ROW(SE, ConsoleSpanExporterConfiguration, VisitConsole),
      ROW(SE, ExtensionSpanExporterConfiguration, VisitExtension),

      ROW(S, AlwaysOffSamplerConfiguration, VisitAlwaysOff),
      ROW(S, AlwaysOnSamplerConfiguration, VisitAlwaysOn),
      ROW(S, JaegerRemoteSamplerConfiguration, VisitJaegerRemote),
      ROW(S, ParentBasedSamplerConfiguration, VisitParentBased),
      ROW(S, ProbabilitySamplerConfiguration, VisitProbability),
      ROW(S, TraceIdRatioBasedSamplerConfiguration, VisitTraceIdRatioBased),
      ROW(S, ExtensionSamplerConfiguration, VisitExtension),
      ROW(S, CompositeSamplerConfiguration, VisitComposite),

      ROW(CS, ComposableAlwaysOffSamplerConfiguration, VisitComposableAlwaysOff),
      ROW(CS, ComposableAlwaysOnSamplerConfiguration, VisitComposableAlwaysOn),
      ROW(CS, ComposableProbabilitySamplerConfiguration, VisitComposableProbability),
      ROW(CS, ComposableParentThresholdSamplerConfiguration, VisitComposableParentThreshold),
      ROW(CS, ComposableRuleBasedSamplerConfiguration, VisitComposableRuleBased),
      ROW(CS, ExtensionComposableSamplerConfiguration, VisitComposableExtension),

      ROW(MR, PeriodicMetricReaderConfiguration, VisitPeriodic),
      ROW(MR, PullMetricReaderConfiguration, VisitPull),

      ROW(PSH, NwpHttpPushMetricExporterConfiguration, VisitNwpHttp),
      ROW(PSH, NwpGrpcPushMetricExporterConfiguration, VisitNwpGrpc),
      ROW(PSH, NwpFilePushMetricExporterConfiguration, VisitNwpFile),
      ROW(PSH, ConsolePushMetricExporterConfiguration, VisitConsole),
      ROW(PSH, ExtensionPushMetricExporterConfiguration, VisitExtension),

      ROW(PLL, PrometheusPullMetricExporterConfiguration, VisitPrometheus),
      ROW(PLL, ExtensionPullMetricExporterConfiguration, VisitExtension),

      ROW(MP, OpenCensusMetricProducerConfiguration, VisitOpenCensus),
      ROW(MP, ExtensionMetricProducerConfiguration, VisitExtension),

      ROW(AG, Base2ExponentialBucketHistogramAggregationConfiguration,
          VisitBase2ExponentialBucketHistogram),
      ROW(AG, DefaultAggregationConfiguration, VisitDefault),
      ROW(AG, DropAggregationConfiguration, VisitDrop),
      ROW(AG, ExplicitBucketHistogramAggregationConfiguration, VisitExplicitBucketHistogram),
      ROW(AG, LastValueAggregationConfiguration, VisitLastValue),
      ROW(AG, SumAggregationConfiguration, VisitSum),

      ROW(LP, BatchLogRecordProcessorConfiguration, VisitBatch),
      ROW(LP, SimpleLogRecordProcessorConfiguration, VisitSimple),
      ROW(LP, ExtensionLogRecordProcessorConfiguration, VisitExtension),

      ROW(LE, NwpHttpLogRecordExporterConfiguration, VisitNwpHttp),
      ROW(LE, NwpGrpcLogRecordExporterConfiguration, VisitNwpGrpc),
      ROW(LE, NwpFileLogRecordExporterConfiguration, VisitNwpFile),
      ROW(LE, ConsoleLogRecordExporterConfiguration, VisitConsole),
      ROW(LE, ExtensionLogRecordExporterConfiguration, VisitExtension),
  };
  // A fresh visitor per row, so a row whose Accept runs no operation leaves operation empty and
  // fails instead of inheriting the previous row's result.
  for (const DispatchRow &row : rows)
  {
    RecordingVisitor visitor;
    const void *model = row.accept(visitor);
    EXPECT_EQ(visitor.operation, row.operation) << row.record;
    // Equal addresses show the operation was handed this very record and not another.
    EXPECT_EQ(visitor.model, model) << row.record;
  }
}

TEST(ConfigurationModelTest, DefaultConstructedTraceRecordsHoldTheirDefaults)
{
  // The log batch processor further down shares every one of these defaults except the schedule
  // delay, 1000 there against 5000 here.
  const BatchSpanProcessorConfiguration batch;
  EXPECT_EQ(batch.schedule_delay, 5000u);
  EXPECT_EQ(batch.export_timeout, 30000u);
  EXPECT_EQ(batch.max_queue_size, 2048u);
  EXPECT_EQ(batch.max_export_batch_size, 512u);
  EXPECT_EQ(batch.exporter, nullptr);

  // The provider's default sampler: parent-based over an always-on root.
  const TracerProviderConfiguration provider;
  // A null result means the default sampler is some other type or absent; ASSERT then stops the
  // test before parent_based is dereferenced.
  const auto *parent_based =
      dynamic_cast<const ParentBasedSamplerConfiguration *>(provider.sampler.get());
  ASSERT_NE(parent_based, nullptr);
  EXPECT_NE(dynamic_cast<const AlwaysOnSamplerConfiguration *>(parent_based->root.get()), nullptr);
  // Only the root is set by default; all four parent cases stay null.
  EXPECT_EQ(parent_based->remote_parent_sampled, nullptr);
  EXPECT_EQ(parent_based->remote_parent_not_sampled, nullptr);
  EXPECT_EQ(parent_based->local_parent_sampled, nullptr);
  EXPECT_EQ(parent_based->local_parent_not_sampled, nullptr);

  const JaegerRemoteSamplerConfiguration jaeger;
  EXPECT_EQ(jaeger.endpoint, "FIXME");
  EXPECT_EQ(jaeger.interval, 60000u);
  // All three ratio-based samplers default to a ratio of 1.0.
  EXPECT_EQ(ProbabilitySamplerConfiguration{}.ratio, 1.0);
  EXPECT_EQ(TraceIdRatioBasedSamplerConfiguration{}.ratio, 1.0);
  EXPECT_EQ(ComposableProbabilitySamplerConfiguration{}.ratio, 1.0);

  // The gRPC push metric exporter below shares this 10000 timeout.
  const NwpHttpSpanExporterConfiguration http;
  EXPECT_EQ(http.timeout, 10000u);
  EXPECT_EQ(http.encoding, NwpHttpEncoding::protobuf);
  EXPECT_TRUE(TracerConfigConfiguration{}.enabled);
}

TEST(ConfigurationModelTest, DefaultConstructedMetricsRecordsHoldTheirDefaults)
{
  // Exemplars default to the trace-based filter.
  EXPECT_EQ(MeterProviderConfiguration{}.exemplar_filter, ExemplarFilter::trace_based);

  const PeriodicMetricReaderConfiguration periodic;
  EXPECT_EQ(periodic.interval, 60000u);
  EXPECT_EQ(periodic.timeout, 30000u);

  // Each per-instrument limit defaults to 0 while the shared default limit is 2000; the loop
  // copies the seven fields into a list and checks each one.
  const CardinalityLimitsConfiguration limits;
  EXPECT_EQ(limits.default_limit, 2000u);
  for (std::size_t limit :
       {limits.counter, limits.gauge, limits.histogram, limits.observable_counter,
        limits.observable_gauge, limits.observable_up_down_counter, limits.up_down_counter})
  {
    EXPECT_EQ(limit, 0u);
  }

  // Exponential histograms default to scale 20 and 160 buckets; both histogram kinds record min
  // and max by default, and explicit buckets start with no boundaries.
  const Base2ExponentialBucketHistogramAggregationConfiguration exponential;
  EXPECT_EQ(exponential.max_scale, 20);
  EXPECT_EQ(exponential.max_size, 160u);
  EXPECT_TRUE(exponential.record_min_max);
  const ExplicitBucketHistogramAggregationConfiguration explicit_buckets;
  EXPECT_TRUE(explicit_buckets.boundaries.empty());
  EXPECT_TRUE(explicit_buckets.record_min_max);

  // The pull exporter listens on localhost:9464 with scope and target info on.
  const PrometheusPullMetricExporterConfiguration prometheus;
  EXPECT_EQ(prometheus.host, "localhost");
  EXPECT_EQ(prometheus.port, 9464u);
  EXPECT_TRUE(prometheus.scope_info_enabled);
  EXPECT_TRUE(prometheus.target_info_enabled);
  EXPECT_EQ(prometheus.translation_strategy,
            TranslationStrategy::underscore_escaping_with_suffixes);

  // Push metrics default to cumulative temporality and explicit-bucket histograms.
  const NwpGrpcPushMetricExporterConfiguration grpc;
  EXPECT_EQ(grpc.timeout, 10000u);
  EXPECT_EQ(grpc.temporality_preference, TemporalityPreference::cumulative);
  EXPECT_EQ(grpc.default_histogram_aggregation,
            DefaultHistogramAggregation::explicit_bucket_histogram);

  // A selector starts with no instrument type and a stream with no aggregation.
  EXPECT_EQ(ViewSelectorConfiguration{}.instrument_type, InstrumentType::none);
  EXPECT_EQ(ViewStreamConfiguration{}.aggregation, nullptr);
}

TEST(ConfigurationModelTest, DefaultConstructedLogsAndRootRecordsHoldTheirDefaults)
{
  // Same as the span batch defaults apart from the 1000 schedule delay.
  const BatchLogRecordProcessorConfiguration batch;
  EXPECT_EQ(batch.schedule_delay, 1000u);
  EXPECT_EQ(batch.export_timeout, 30000u);
  EXPECT_EQ(batch.max_queue_size, 2048u);
  EXPECT_EQ(batch.max_export_batch_size, 512u);

  // Loggers start enabled at the lowest severity, trace, without trace-based filtering.
  const LoggerConfigConfiguration logger;
  EXPECT_TRUE(logger.enabled);
  EXPECT_EQ(logger.minimum_severity, SeverityNumber::trace);
  EXPECT_FALSE(logger.trace_based);

  // A fresh Configuration is enabled and logs at info; TLS starts secure, and the span attribute
  // count limit is an optional left empty.
  const Configuration root;
  EXPECT_FALSE(root.disabled);
  EXPECT_EQ(root.log_level, SeverityNumber::info);
  EXPECT_FALSE(GrpcTlsConfiguration{}.insecure);
  EXPECT_FALSE(SpanLimitsConfiguration{}.attribute_count_limit.has_value());
}

// The numeric values are what builders hand on to the SDK.
TEST(ConfigurationModelTest, EnumerationsHaveTheirWireValues)
{
  // Checked at compile time: each enumeration is one byte wide.
  static_assert(sizeof(SeverityNumber) == 1 && sizeof(NwpHttpEncoding) == 1 &&
                sizeof(TemporalityPreference) == 1 && sizeof(DefaultHistogramAggregation) == 1 &&
                sizeof(InstrumentType) == 1 && sizeof(ExemplarFilter) == 1 &&
                sizeof(TranslationStrategy) == 1);

  using enum SeverityNumber;
  // Listed in declaration order; the loop expects the i-th entry to equal i, so trace is 0, debug
  // 4, info 8, warn 12, error 16 and fatal4 23.
  const SeverityNumber in_order[] = {
      trace, trace2, trace3, trace4, debug, debug2, debug3, debug4, info,  info2,  info3,  info4,
      warn,  warn2,  warn3,  warn4,  error, error2, error3, error4, fatal, fatal2, fatal3, fatal4,
  };
  // The bound 24 matches the size of in_order; a level added to the list must raise it to be
  // checked.
  for (int value = 0; value < 24; ++value)
  {
    EXPECT_EQ(static_cast<int>(in_order[value]), value);
  }
  // Protobuf is the default encoding and holds 0, json 1.
  EXPECT_EQ(static_cast<int>(NwpHttpEncoding::protobuf), 0);
  EXPECT_EQ(static_cast<int>(NwpHttpEncoding::json), 1);
}

TEST(ConfigurationModelTest, ConfigurationReleasesRetainedNodesAfterItsDocument)
{
  // Declared before root so it outlives the document and every node, all of which hold a reference
  // to it.
  Lifetimes lifetimes;
  auto root      = std::make_unique<Configuration>();
  // The document is set first, yet the test expects it to be destroyed before any of the nodes
  // added later.
  root->document = std::make_unique<FakeDocument>(lifetimes);

  root->resource            = std::make_unique<ResourceConfiguration>();
  root->resource->detection = std::make_unique<ResourceDetectionConfiguration>();
  // Retained nodes sit at each place the destructor must reach: resource detectors, span
  // processors, a batch processor's exporter, samplers nested through a parent-based and a
  // composite sampler, metric readers with their exporters and producers, log processors and their
  // exporter, and distribution entries.
  root->resource->detection->detectors.push_back(
      Retaining<ExtensionResourceDetectorConfiguration>(lifetimes));

  root->tracer_provider = std::make_unique<TracerProviderConfiguration>();
  root->tracer_provider->processors.push_back(
      Retaining<ExtensionSpanProcessorConfiguration>(lifetimes));
  auto batch      = std::make_unique<BatchSpanProcessorConfiguration>();
  batch->exporter = Retaining<ExtensionSpanExporterConfiguration>(lifetimes);
  root->tracer_provider->processors.push_back(std::move(batch));
  auto parent_based             = std::make_unique<ParentBasedSamplerConfiguration>();
  parent_based->root            = Retaining<ExtensionSamplerConfiguration>(lifetimes);
  auto composite                = std::make_unique<CompositeSamplerConfiguration>();
  composite->composable_sampler = Retaining<ExtensionComposableSamplerConfiguration>(lifetimes);
  parent_based->local_parent_sampled = std::move(composite);
  root->tracer_provider->sampler     = std::move(parent_based);

  root->meter_provider = std::make_unique<MeterProviderConfiguration>();
  auto periodic        = std::make_unique<PeriodicMetricReaderConfiguration>();
  periodic->exporter   = Retaining<ExtensionPushMetricExporterConfiguration>(lifetimes);
  periodic->producers.push_back(Retaining<ExtensionMetricProducerConfiguration>(lifetimes));
  root->meter_provider->readers.push_back(std::move(periodic));
  auto pull      = std::make_unique<PullMetricReaderConfiguration>();
  pull->exporter = Retaining<ExtensionPullMetricExporterConfiguration>(lifetimes);
  root->meter_provider->readers.push_back(std::move(pull));

  root->logger_provider = std::make_unique<LoggerProviderConfiguration>();
  root->logger_provider->processors.push_back(
      Retaining<ExtensionLogRecordProcessorConfiguration>(lifetimes));
  auto simple      = std::make_unique<SimpleLogRecordProcessorConfiguration>();
  simple->exporter = Retaining<ExtensionLogRecordExporterConfiguration>(lifetimes);
  root->logger_provider->processors.push_back(std::move(simple));

  root->distribution = std::make_unique<DistributionConfiguration>();
  root->distribution->entries.push_back(Retaining<DistributionEntryConfiguration>(lifetimes));

  // Counted before the reset: each Retaining call above adds one live node, eleven in all.
  const int retained = lifetimes.live_nodes;
  root.reset();

  // Everything retained is released exactly once, and the document goes first.
  EXPECT_EQ(lifetimes.live_nodes, 0);
  // One entry per retained node plus one for the document, so eleven nodes give twelve entries; a
  // node released twice or not at all changes the size or the live count.
  ASSERT_EQ(lifetimes.destroyed.size(), static_cast<std::size_t>(retained) + 1);
  // Only the front is checked; the nodes may go in any order after the document.
  EXPECT_EQ(lifetimes.destroyed.front(), "document");
}
