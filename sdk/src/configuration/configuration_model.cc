// The compiled part of the configuration model: every Accept and the
// out-of-line destructors of the family bases, so that each record's vtable
// is emitted here once rather than in every user.

#include "nerivant/sdk/configuration/configuration.h"

// Defines the destructor of a family's abstract base.
#define NERIVANT_MODEL_FAMILY(Base) Base::~Base() = default;

// Defines Accept of a concrete record: it calls the visit operation of its
// own class, so the visitor sees the record with its full type.
#define NERIVANT_MODEL_ACCEPT(Base, Record, Operation) \
  void Record::Accept(Base##Visitor *visitor) const    \
  {                                                    \
    visitor->Operation(this);                          \
  }

namespace nerivant::inline v1::sdk::configuration
{
// Each family block starts by defining the destructor of the abstract base, followed by one Accept
// per concrete record. The macro pastes Base##Visitor, so each Operation named here must be a
// member of that family's visitor, e.g. VisitString on AttributeValueConfigurationVisitor. A
// record whose Accept is declared but has no line here is left without a definition at link time.
NERIVANT_MODEL_FAMILY(AttributeValueConfiguration)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration, StringAttributeValueConfiguration, VisitString)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration, IntegerAttributeValueConfiguration, VisitInteger)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration, DoubleAttributeValueConfiguration, VisitDouble)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration, BooleanAttributeValueConfiguration, VisitBoolean)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration,
                      StringArrayAttributeValueConfiguration,
                      VisitStringArray)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration,
                      IntegerArrayAttributeValueConfiguration,
                      VisitIntegerArray)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration,
                      DoubleArrayAttributeValueConfiguration,
                      VisitDoubleArray)
NERIVANT_MODEL_ACCEPT(AttributeValueConfiguration,
                      BooleanArrayAttributeValueConfiguration,
                      VisitBooleanArray)

NERIVANT_MODEL_FAMILY(ResourceDetectorConfiguration)
NERIVANT_MODEL_ACCEPT(ResourceDetectorConfiguration,
                      ContainerResourceDetectorConfiguration,
                      VisitContainer)
NERIVANT_MODEL_ACCEPT(ResourceDetectorConfiguration, HostResourceDetectorConfiguration, VisitHost)
NERIVANT_MODEL_ACCEPT(ResourceDetectorConfiguration,
                      ProcessResourceDetectorConfiguration,
                      VisitProcess)
NERIVANT_MODEL_ACCEPT(ResourceDetectorConfiguration,
                      ServiceResourceDetectorConfiguration,
                      VisitService)
NERIVANT_MODEL_ACCEPT(ResourceDetectorConfiguration,
                      ExtensionResourceDetectorConfiguration,
                      VisitExtension)

NERIVANT_MODEL_FAMILY(SpanProcessorConfiguration)
NERIVANT_MODEL_ACCEPT(SpanProcessorConfiguration, BatchSpanProcessorConfiguration, VisitBatch)
NERIVANT_MODEL_ACCEPT(SpanProcessorConfiguration, SimpleSpanProcessorConfiguration, VisitSimple)
NERIVANT_MODEL_ACCEPT(SpanProcessorConfiguration,
                      ExtensionSpanProcessorConfiguration,
                      VisitExtension)

NERIVANT_MODEL_FAMILY(SpanExporterConfiguration)
NERIVANT_MODEL_ACCEPT(SpanExporterConfiguration, NwpHttpSpanExporterConfiguration, VisitNwpHttp)
NERIVANT_MODEL_ACCEPT(SpanExporterConfiguration, NwpGrpcSpanExporterConfiguration, VisitNwpGrpc)
NERIVANT_MODEL_ACCEPT(SpanExporterConfiguration, NwpFileSpanExporterConfiguration, VisitNwpFile)
NERIVANT_MODEL_ACCEPT(SpanExporterConfiguration, ConsoleSpanExporterConfiguration, VisitConsole)
NERIVANT_MODEL_ACCEPT(SpanExporterConfiguration, ExtensionSpanExporterConfiguration, VisitExtension)

NERIVANT_MODEL_FAMILY(SamplerConfiguration)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, AlwaysOffSamplerConfiguration, VisitAlwaysOff)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, AlwaysOnSamplerConfiguration, VisitAlwaysOn)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, JaegerRemoteSamplerConfiguration, VisitJaegerRemote)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, ParentBasedSamplerConfiguration, VisitParentBased)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, ProbabilitySamplerConfiguration, VisitProbability)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration,
                      TraceIdRatioBasedSamplerConfiguration,
                      VisitTraceIdRatioBased)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, ExtensionSamplerConfiguration, VisitExtension)
NERIVANT_MODEL_ACCEPT(SamplerConfiguration, CompositeSamplerConfiguration, VisitComposite)

NERIVANT_MODEL_FAMILY(ComposableSamplerConfiguration)
NERIVANT_MODEL_ACCEPT(ComposableSamplerConfiguration,
                      ComposableAlwaysOffSamplerConfiguration,
                      VisitComposableAlwaysOff)
NERIVANT_MODEL_ACCEPT(ComposableSamplerConfiguration,
                      ComposableAlwaysOnSamplerConfiguration,
                      VisitComposableAlwaysOn)
NERIVANT_MODEL_ACCEPT(ComposableSamplerConfiguration,
                      ComposableProbabilitySamplerConfiguration,
                      VisitComposableProbability)
NERIVANT_MODEL_ACCEPT(ComposableSamplerConfiguration,
                      ComposableParentThresholdSamplerConfiguration,
                      VisitComposableParentThreshold)
NERIVANT_MODEL_ACCEPT(ComposableSamplerConfiguration,
                      ComposableRuleBasedSamplerConfiguration,
                      VisitComposableRuleBased)
NERIVANT_MODEL_ACCEPT(ComposableSamplerConfiguration,
                      ExtensionComposableSamplerConfiguration,
                      VisitComposableExtension)

NERIVANT_MODEL_FAMILY(MetricReaderConfiguration)
NERIVANT_MODEL_ACCEPT(MetricReaderConfiguration, PeriodicMetricReaderConfiguration, VisitPeriodic)
NERIVANT_MODEL_ACCEPT(MetricReaderConfiguration, PullMetricReaderConfiguration, VisitPull)

NERIVANT_MODEL_FAMILY(PushMetricExporterConfiguration)
NERIVANT_MODEL_ACCEPT(PushMetricExporterConfiguration,
                      NwpHttpPushMetricExporterConfiguration,
                      VisitNwpHttp)
NERIVANT_MODEL_ACCEPT(PushMetricExporterConfiguration,
                      NwpGrpcPushMetricExporterConfiguration,
                      VisitNwpGrpc)
NERIVANT_MODEL_ACCEPT(PushMetricExporterConfiguration,
                      NwpFilePushMetricExporterConfiguration,
                      VisitNwpFile)
NERIVANT_MODEL_ACCEPT(PushMetricExporterConfiguration,
                      ConsolePushMetricExporterConfiguration,
                      VisitConsole)
NERIVANT_MODEL_ACCEPT(PushMetricExporterConfiguration,
                      ExtensionPushMetricExporterConfiguration,
                      VisitExtension)

NERIVANT_MODEL_FAMILY(PullMetricExporterConfiguration)
NERIVANT_MODEL_ACCEPT(PullMetricExporterConfiguration,
                      PrometheusPullMetricExporterConfiguration,
                      VisitPrometheus)
NERIVANT_MODEL_ACCEPT(PullMetricExporterConfiguration,
                      ExtensionPullMetricExporterConfiguration,
                      VisitExtension)

NERIVANT_MODEL_FAMILY(MetricProducerConfiguration)
NERIVANT_MODEL_ACCEPT(MetricProducerConfiguration,
                      OpenCensusMetricProducerConfiguration,
                      VisitOpenCensus)
NERIVANT_MODEL_ACCEPT(MetricProducerConfiguration,
                      ExtensionMetricProducerConfiguration,
                      VisitExtension)

NERIVANT_MODEL_FAMILY(AggregationConfiguration)
NERIVANT_MODEL_ACCEPT(AggregationConfiguration,
                      Base2ExponentialBucketHistogramAggregationConfiguration,
                      VisitBase2ExponentialBucketHistogram)
NERIVANT_MODEL_ACCEPT(AggregationConfiguration, DefaultAggregationConfiguration, VisitDefault)
NERIVANT_MODEL_ACCEPT(AggregationConfiguration, DropAggregationConfiguration, VisitDrop)
NERIVANT_MODEL_ACCEPT(AggregationConfiguration,
                      ExplicitBucketHistogramAggregationConfiguration,
                      VisitExplicitBucketHistogram)
NERIVANT_MODEL_ACCEPT(AggregationConfiguration, LastValueAggregationConfiguration, VisitLastValue)
NERIVANT_MODEL_ACCEPT(AggregationConfiguration, SumAggregationConfiguration, VisitSum)

NERIVANT_MODEL_FAMILY(LogRecordProcessorConfiguration)
NERIVANT_MODEL_ACCEPT(LogRecordProcessorConfiguration,
                      BatchLogRecordProcessorConfiguration,
                      VisitBatch)
NERIVANT_MODEL_ACCEPT(LogRecordProcessorConfiguration,
                      SimpleLogRecordProcessorConfiguration,
                      VisitSimple)
NERIVANT_MODEL_ACCEPT(LogRecordProcessorConfiguration,
                      ExtensionLogRecordProcessorConfiguration,
                      VisitExtension)

NERIVANT_MODEL_FAMILY(LogRecordExporterConfiguration)
NERIVANT_MODEL_ACCEPT(LogRecordExporterConfiguration,
                      NwpHttpLogRecordExporterConfiguration,
                      VisitNwpHttp)
NERIVANT_MODEL_ACCEPT(LogRecordExporterConfiguration,
                      NwpGrpcLogRecordExporterConfiguration,
                      VisitNwpGrpc)
NERIVANT_MODEL_ACCEPT(LogRecordExporterConfiguration,
                      NwpFileLogRecordExporterConfiguration,
                      VisitNwpFile)
NERIVANT_MODEL_ACCEPT(LogRecordExporterConfiguration,
                      ConsoleLogRecordExporterConfiguration,
                      VisitConsole)
NERIVANT_MODEL_ACCEPT(LogRecordExporterConfiguration,
                      ExtensionLogRecordExporterConfiguration,
                      VisitExtension)
}  // namespace nerivant::inline v1::sdk::configuration

#undef NERIVANT_MODEL_ACCEPT
#undef NERIVANT_MODEL_FAMILY
