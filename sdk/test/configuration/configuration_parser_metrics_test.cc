// The "meter_provider" section read from YAML texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "parse_helpers.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;

namespace
{

// Line 3 holds "  readers: [<reader>]": the reader starts at column 13.
std::string WithReader(const std::string &reader, const std::string &header = kHeader)
{
  return header + "meter_provider:\n  readers: [" + reader + "]\n";
}

// The exporter of a periodic reader, on line 3 from column 35.
std::string WithPushExporter(const std::string &exporter)
{
  // "{periodic: {exporter: " is 22 characters, so the exporter starts at 13 + 22 = 35.
  return WithReader("{periodic: {exporter: " + exporter + "}}");
}

// The exporter of a pull reader, on line 3 from column 31.
std::string WithPullExporter(const std::string &exporter, const std::string &header = kHeader)
{
  // "{pull: {exporter: " is 18 characters, giving column 31. The header passes through so that the
  // file-format-dependent exporter keys can be tested.
  return WithReader("{pull: {exporter: " + exporter + "}}", header);
}

// Line 4 holds "  views: [<view>]": the view starts at column 11.
std::string WithView(const std::string &view)
{
  // A periodic console reader satisfies the required readers, so only the view varies. "  views:
  // [" is 10 characters, which puts the view at column 11.
  return WithReader("{periodic: {exporter: {console: }}}") + "  views: [" + view + "]\n";
}

// The aggregation of a view's stream, on line 4 from column 48.
std::string WithAggregation(const std::string &aggregation)
{
  // An empty selector is enough here. The 37 characters of "{selector: {}, stream: {aggregation: "
  // move the aggregation from column 11 to 48.
  return WithView("{selector: {}, stream: {aggregation: " + aggregation + "}}");
}

// Line 4 holds the meter configurator, which starts at column 35.
std::string WithConfigurator(const std::string &configurator)
{
  return WithReader("{periodic: {exporter: {console: }}}") +
         "  meter_configurator/development: " + configurator + "\n";
}

// Returns the parsed meter provider, or a shared empty one when the model or section is missing,
// so later checks fail on empty values instead of a null pointer. A null model also records a
// failure showing the first parse error.
const MeterProviderConfiguration &Provider(const Parsed &parsed)
{
  static const MeterProviderConfiguration kEmpty;
  EXPECT_NE(parsed.model, nullptr) << (parsed.errors.empty() ? "" : parsed.errors[0]);
  if (parsed.model == nullptr || parsed.model->meter_provider == nullptr)
  {
    return kEmpty;
  }
  return *parsed.model->meter_provider;
}

// A reader index past the end records a failure and returns a static default-constructed Exporter,
// so Exporter must be default constructible. Otherwise the reader is taken as periodic and its
// exporter as Exporter, both through As.
template <class Exporter>
const Exporter &PushExporter(const MeterProviderConfiguration &provider, std::size_t reader)
{
  if (reader >= provider.readers.size())
  {
    ADD_FAILURE() << "no reader " << reader;
    static const Exporter kEmpty{};
    return kEmpty;
  }
  return As<Exporter>(As<PeriodicMetricReaderConfiguration>(provider.readers[reader]).exporter);
}

// Works like PushExporter, but for a view: it returns the view's stream aggregation taken as
// Aggregation. An index past the end gives a failure plus a static default object.
template <class Aggregation>
const Aggregation &AggregationOf(const MeterProviderConfiguration &provider, std::size_t view)
{
  if (view >= provider.views.size())
  {
    ADD_FAILURE() << "no view " << view;
    static const Aggregation kEmpty{};
    return kEmpty;
  }
  return As<Aggregation>(provider.views[view]->stream->aggregation);
}

// True only when the record is non-null and its type equals `type` exactly. typeid equality does
// not match base classes, so this tells apart the kinds that have no fields to compare.
template <class Record>
bool Is(const std::unique_ptr<Record> &record, const std::type_info &type)
{
  return record != nullptr && typeid(*record) == type;
}
}  // namespace

// Writes every meter provider key once. There are five periodic readers, one for each push
// exporter kind and an extension, two pull readers, six views covering each aggregation, the
// exemplar filter and the meter configurator.
TEST(MeterProviderParserTest, EveryKey)
{
  const Parsed parsed = ParseText(
      kHeader +
      "meter_provider:\n"
      "  readers:\n"
      "    - periodic:\n"
      "        interval: 1\n"
      "        timeout: 2\n"
      "        exporter:\n"
      "          nwp_http:\n"
      "            endpoint: http://collector:4318/v1/metrics\n"
      "            tls: {ca_file: ca.pem, key_file: key.pem, cert_file: cert.pem}\n"
      "            headers: [{name: api-key, value: secret}]\n"
      "            headers_list: \"a=b\"\n"
      "            compression: gzip\n"
      "            timeout: 3\n"
      "            encoding: json\n"
      "            temporality_preference: delta\n"
      "            default_histogram_aggregation: base2_exponential_bucket_histogram\n"
      "        producers: [{opencensus: }, {my_producer: {z: 7}}]\n"
      "        cardinality_limits: {default: 10, counter: 11, gauge: 12, histogram: 13,\n"
      "                             observable_counter: 14, observable_gauge: 15,\n"
      "                             observable_up_down_counter: 16, up_down_counter: 17}\n"
      "    - periodic:\n"
      "        exporter:\n"
      "          nwp_grpc:\n"
      "            endpoint: collector:4317\n"
      "            tls: {ca_file: ca, key_file: key, cert_file: cert, insecure: true}\n"
      "            headers: [{name: h, value: v}]\n"
      "            headers_list: x=y\n"
      "            compression: none\n"
      "            timeout: 4\n"
      "            temporality_preference: low_memory\n"
      "            default_histogram_aggregation: explicit_bucket_histogram\n"
      "    - periodic: {exporter: {nwp_file/development: {output_stream: stdout,\n"
      "                 temporality_preference: delta,\n"
      "                 default_histogram_aggregation: base2_exponential_bucket_histogram}}}\n"
      "    - periodic: {exporter: {console: {temporality_preference: low_memory,\n"
      "                 default_histogram_aggregation: base2_exponential_bucket_histogram}}}\n"
      "    - periodic: {exporter: {my_push: {level: 3}}}\n"
      "    - pull:\n"
      "        exporter:\n"
      "          prometheus/development:\n"
      "            host: 0.0.0.0\n"
      "            port: 9000\n"
      "            scope_info_enabled: false\n"
      "            target_info_enabled/development: false\n"
      "            resource_constant_labels: {included: [service.name], excluded: [host.id]}\n"
      "            translation_strategy: no_translation/development\n"
      "        producers: [{opencensus: }]\n"
      "        cardinality_limits: {default: 5}\n"
      "    - pull: {exporter: {my_pull: {port: 1}}}\n"
      "  views:\n"
      "    - selector:\n"
      "        instrument_name: http.*\n"
      "        instrument_type: histogram\n"
      "        unit: ms\n"
      "        meter_name: io.nerivant.http\n"
      "        meter_version: 1.2.0\n"
      "        meter_schema_url: https://example.com/schema\n"
      "      stream:\n"
      "        name: latency\n"
      "        description: request latency\n"
      "        aggregation_cardinality_limit: 100\n"
      "        aggregation:\n"
      "          explicit_bucket_histogram: {boundaries: [0, 5.5, 10], record_min_max: false}\n"
      "        attribute_keys: {included: [http.method], excluded: [http.url]}\n"
      "    - selector: {}\n"
      "      stream:\n"
      "        aggregation:\n"
      "          base2_exponential_bucket_histogram: {max_scale: -3, max_size: 50,\n"
      "                                               record_min_max: false}\n"
      "    - {selector: {}, stream: {aggregation: {default: }}}\n"
      "    - {selector: {}, stream: {aggregation: {drop: }}}\n"
      "    - {selector: {}, stream: {aggregation: {last_value: }}}\n"
      "    - {selector: {}, stream: {aggregation: {sum: }}}\n"
      "  exemplar_filter: always_off\n"
      "  meter_configurator/development:\n"
      "    default_config: {enabled: false}\n"
      "    meters:\n"
      "      - {name: \"io.nerivant.*\", config: {enabled: true}}\n"
      "      - {name: noisy, config: {}}\n");
  const MeterProviderConfiguration &provider = Provider(parsed);
  // Seven readers: five periodic at indexes 0 to 4 and two pull at 5 and 6.
  ASSERT_EQ(provider.readers.size(), 7u);

  const auto &first = As<PeriodicMetricReaderConfiguration>(provider.readers[0]);
  EXPECT_EQ(first.interval, 1u);
  EXPECT_EQ(first.timeout, 2u);
  const auto &http = PushExporter<NwpHttpPushMetricExporterConfiguration>(provider, 0);
  ExpectNwpExporterFields(http, {"http://collector:4318/v1/metrics",
                                 "ca.pem",
                                 "key.pem",
                                 "cert.pem",
                                 {{"api-key", "secret"}},
                                 "a=b",
                                 "gzip",
                                 3});
  EXPECT_EQ(http.encoding, NwpHttpEncoding::json);
  EXPECT_EQ(http.temporality_preference, TemporalityPreference::delta);
  EXPECT_EQ(http.default_histogram_aggregation,
            DefaultHistogramAggregation::base2_exponential_bucket_histogram);
  ASSERT_EQ(first.producers.size(), 2u);
  // opencensus has no settings, so only its type is checked. A producer with any other name comes
  // back as an extension holding its mapping.
  EXPECT_TRUE(Is(first.producers[0], typeid(OpenCensusMetricProducerConfiguration)));
  const auto &producer = As<ExtensionMetricProducerConfiguration>(first.producers[1]);
  EXPECT_EQ(producer.name, "my_producer");
  EXPECT_EQ(producer.node->GetInteger("z", 0), 7u);
  ASSERT_NE(first.cardinality_limits, nullptr);
  const CardinalityLimitsConfiguration &limits = *first.cardinality_limits;
  // The YAML key "default" is stored in the field default_limit.
  EXPECT_EQ(limits.default_limit, 10u);
  EXPECT_EQ(limits.counter, 11u);
  EXPECT_EQ(limits.gauge, 12u);
  EXPECT_EQ(limits.histogram, 13u);
  EXPECT_EQ(limits.observable_counter, 14u);
  EXPECT_EQ(limits.observable_gauge, 15u);
  EXPECT_EQ(limits.observable_up_down_counter, 16u);
  EXPECT_EQ(limits.up_down_counter, 17u);

  const auto &grpc = PushExporter<NwpGrpcPushMetricExporterConfiguration>(provider, 1);
  ExpectNwpExporterFields(grpc,
                          {"collector:4317", "ca", "key", "cert", {{"h", "v"}}, "x=y", "none", 4});
  // Only the gRPC TLS block sets insecure. tls is non-null because the text writes it.
  EXPECT_TRUE(grpc.tls->insecure);
  EXPECT_EQ(grpc.temporality_preference, TemporalityPreference::low_memory);
  EXPECT_EQ(grpc.default_histogram_aggregation,
            DefaultHistogramAggregation::explicit_bucket_histogram);

  const auto &file = PushExporter<NwpFilePushMetricExporterConfiguration>(provider, 2);
  EXPECT_EQ(file.output_stream, "stdout");
  EXPECT_EQ(file.temporality_preference, TemporalityPreference::delta);
  EXPECT_EQ(file.default_histogram_aggregation,
            DefaultHistogramAggregation::base2_exponential_bucket_histogram);
  const auto &console = PushExporter<ConsolePushMetricExporterConfiguration>(provider, 3);
  EXPECT_EQ(console.temporality_preference, TemporalityPreference::low_memory);
  EXPECT_EQ(console.default_histogram_aggregation,
            DefaultHistogramAggregation::base2_exponential_bucket_histogram);
  const auto &push_extension = PushExporter<ExtensionPushMetricExporterConfiguration>(provider, 4);
  EXPECT_EQ(push_extension.name, "my_push");
  EXPECT_EQ(push_extension.node->GetInteger("level", 0), 3u);

  const auto &pull       = As<PullMetricReaderConfiguration>(provider.readers[5]);
  const auto &prometheus = As<PrometheusPullMetricExporterConfiguration>(pull.exporter);
  EXPECT_EQ(prometheus.host, "0.0.0.0");
  EXPECT_EQ(prometheus.port, 9000u);
  EXPECT_FALSE(prometheus.scope_info_enabled);
  // Both switches are written false here, against their defaults of true, so the values must come
  // from the text. The target switch is read from the key with the /development suffix.
  EXPECT_FALSE(prometheus.target_info_enabled);
  ASSERT_NE(prometheus.resource_constant_labels, nullptr);
  EXPECT_EQ(prometheus.resource_constant_labels->included->string_array,
            std::vector<std::string>{"service.name"});
  EXPECT_EQ(prometheus.resource_constant_labels->excluded->string_array,
            std::vector<std::string>{"host.id"});
  // "no_translation/development" maps to no_translation. Errors shows that the plain name without
  // the suffix is rejected.
  EXPECT_EQ(prometheus.translation_strategy, TranslationStrategy::no_translation);
  ASSERT_EQ(pull.producers.size(), 1u);
  EXPECT_TRUE(Is(pull.producers[0], typeid(OpenCensusMetricProducerConfiguration)));
  ASSERT_NE(pull.cardinality_limits, nullptr);
  EXPECT_EQ(pull.cardinality_limits->default_limit, 5u);
  const auto &pull_extension = As<ExtensionPullMetricExporterConfiguration>(
      As<PullMetricReaderConfiguration>(provider.readers[6]).exporter);
  EXPECT_EQ(pull_extension.name, "my_pull");
  EXPECT_EQ(pull_extension.node->GetInteger("port", 0), 1u);

  ASSERT_EQ(provider.views.size(), 6u);
  const ViewSelectorConfiguration &selector = *provider.views[0]->selector;
  EXPECT_EQ(selector.instrument_name, "http.*");
  EXPECT_EQ(selector.instrument_type, InstrumentType::histogram);
  EXPECT_EQ(selector.unit, "ms");
  EXPECT_EQ(selector.meter_name, "io.nerivant.http");
  EXPECT_EQ(selector.meter_version, "1.2.0");
  EXPECT_EQ(selector.meter_schema_url, "https://example.com/schema");
  const ViewStreamConfiguration &stream = *provider.views[0]->stream;
  EXPECT_EQ(stream.name, "latency");
  EXPECT_EQ(stream.description, "request latency");
  EXPECT_EQ(stream.aggregation_cardinality_limit, 100u);
  const auto &explicit_bucket =
      AggregationOf<ExplicitBucketHistogramAggregationConfiguration>(provider, 0);
  // The extra parentheses keep the comma inside the braced vector from splitting the macro's
  // arguments.
  EXPECT_EQ(explicit_bucket.boundaries, (std::vector<double>{0, 5.5, 10}));
  EXPECT_FALSE(explicit_bucket.record_min_max);
  ASSERT_NE(stream.attribute_keys, nullptr);
  EXPECT_EQ(stream.attribute_keys->included->string_array, std::vector<std::string>{"http.method"});
  EXPECT_EQ(stream.attribute_keys->excluded->string_array, std::vector<std::string>{"http.url"});
  const auto &exponential =
      AggregationOf<Base2ExponentialBucketHistogramAggregationConfiguration>(provider, 1);
  // max_scale is signed, so -3 comes through as a negative value.
  EXPECT_EQ(exponential.max_scale, -3);
  EXPECT_EQ(exponential.max_size, 50u);
  EXPECT_FALSE(exponential.record_min_max);
  // Default, drop, last_value and sum carry no settings, so each is checked by its exact type
  // only.
  EXPECT_TRUE(Is(provider.views[2]->stream->aggregation, typeid(DefaultAggregationConfiguration)));
  EXPECT_TRUE(Is(provider.views[3]->stream->aggregation, typeid(DropAggregationConfiguration)));
  EXPECT_TRUE(
      Is(provider.views[4]->stream->aggregation, typeid(LastValueAggregationConfiguration)));
  EXPECT_TRUE(Is(provider.views[5]->stream->aggregation, typeid(SumAggregationConfiguration)));

  EXPECT_EQ(provider.exemplar_filter, ExemplarFilter::always_off);
  ASSERT_NE(provider.meter_configurator, nullptr);
  const MeterConfiguratorConfiguration &configurator = *provider.meter_configurator;
  EXPECT_FALSE(configurator.default_config.enabled);
  ASSERT_EQ(configurator.meters.size(), 2u);
  EXPECT_EQ(configurator.meters[0].name, "io.nerivant.*");
  EXPECT_TRUE(configurator.meters[0].config.enabled);
  EXPECT_EQ(configurator.meters[1].name, "noisy");
  // "noisy" has an empty config, so enabled takes its own default of true, even though
  // default_config sets it false.
  EXPECT_TRUE(configurator.meters[1].config.enabled);
}

TEST(MeterProviderParserTest, Defaults)
{
  const Parsed minimal_text = ParseText(WithReader("{periodic: {exporter: {console: }}}"));
  const MeterProviderConfiguration &minimal = Provider(minimal_text);
  ASSERT_EQ(minimal.readers.size(), 1u);
  EXPECT_TRUE(minimal.views.empty());
  // Leaving exemplar_filter out gives trace_based; leaving the views out gives an empty list, not
  // an error.
  EXPECT_EQ(minimal.exemplar_filter, ExemplarFilter::trace_based);
  EXPECT_EQ(minimal.meter_configurator, nullptr);
  const auto &console = PushExporter<ConsolePushMetricExporterConfiguration>(minimal, 0);
  EXPECT_EQ(console.temporality_preference, TemporalityPreference::cumulative);
  EXPECT_EQ(console.default_histogram_aggregation,
            DefaultHistogramAggregation::explicit_bucket_histogram);

  // One reader of each remaining kind with only its required keys, views with empty stream or
  // aggregation mappings, and an empty default_config.
  const Parsed parsed =
      ParseText(kHeader +
                "meter_provider:\n"
                "  readers:\n"
                "    - periodic: {exporter: {nwp_http: {endpoint: e}}}\n"
                "    - periodic: {exporter: {nwp_grpc: {endpoint: e}}, cardinality_limits: {}}\n"
                "    - periodic: {exporter: {nwp_file/development: {}}}\n"
                "    - pull: {exporter: {prometheus/development: {}}}\n"
                "  views:\n"
                "    - {selector: {}, stream: {}}\n"
                "    - {selector: {}, stream: {aggregation: {explicit_bucket_histogram: {}}}}\n"
                "    - {selector: {}, stream: {aggregation: "
                "{base2_exponential_bucket_histogram: {}}}}\n"
                "  meter_configurator/development: {default_config: {}}\n");
  const MeterProviderConfiguration &provider = Provider(parsed);
  ASSERT_EQ(provider.readers.size(), 4u);

  const auto &periodic = As<PeriodicMetricReaderConfiguration>(provider.readers[0]);
  // Periodic defaults: interval 60000 and timeout 30000. With no producers written, the list is
  // empty.
  EXPECT_EQ(periodic.interval, 60000u);
  EXPECT_EQ(periodic.timeout, 30000u);
  EXPECT_TRUE(periodic.producers.empty());
  EXPECT_EQ(periodic.cardinality_limits, nullptr);
  const auto &http = PushExporter<NwpHttpPushMetricExporterConfiguration>(provider, 0);
  EXPECT_EQ(http.tls, nullptr);
  EXPECT_EQ(http.headers, nullptr);
  EXPECT_EQ(http.headers_list, "");
  EXPECT_EQ(http.compression, "");
  EXPECT_EQ(http.timeout, 10000u);
  EXPECT_EQ(http.encoding, NwpHttpEncoding::protobuf);
  EXPECT_EQ(http.temporality_preference, TemporalityPreference::cumulative);
  EXPECT_EQ(http.default_histogram_aggregation,
            DefaultHistogramAggregation::explicit_bucket_histogram);

  const auto &grpc = PushExporter<NwpGrpcPushMetricExporterConfiguration>(provider, 1);
  EXPECT_EQ(grpc.tls, nullptr);
  EXPECT_EQ(grpc.timeout, 10000u);
  EXPECT_EQ(grpc.temporality_preference, TemporalityPreference::cumulative);
  const auto &limits =
      *As<PeriodicMetricReaderConfiguration>(provider.readers[1]).cardinality_limits;
  // An empty cardinality_limits mapping gives default_limit 2000 and leaves every per-instrument
  // limit at 0.
  EXPECT_EQ(limits.default_limit, 2000u);
  for (std::size_t limit :
       {limits.counter, limits.gauge, limits.histogram, limits.observable_counter,
        limits.observable_gauge, limits.observable_up_down_counter, limits.up_down_counter})
  {
    EXPECT_EQ(limit, 0u);
  }

  const auto &file = PushExporter<NwpFilePushMetricExporterConfiguration>(provider, 2);
  EXPECT_EQ(file.output_stream, "");
  EXPECT_EQ(file.temporality_preference, TemporalityPreference::cumulative);

  const auto &pull = As<PullMetricReaderConfiguration>(provider.readers[3]);
  EXPECT_TRUE(pull.producers.empty());
  EXPECT_EQ(pull.cardinality_limits, nullptr);
  const auto &prometheus = As<PrometheusPullMetricExporterConfiguration>(pull.exporter);
  // Prometheus defaults: host "localhost", port 9464, both info switches on, no constant labels,
  // and underscore_escaping_with_suffixes.
  EXPECT_EQ(prometheus.host, "localhost");
  EXPECT_EQ(prometheus.port, 9464u);
  EXPECT_TRUE(prometheus.scope_info_enabled);
  EXPECT_TRUE(prometheus.target_info_enabled);
  EXPECT_EQ(prometheus.resource_constant_labels, nullptr);
  EXPECT_EQ(prometheus.translation_strategy,
            TranslationStrategy::underscore_escaping_with_suffixes);

  ASSERT_EQ(provider.views.size(), 3u);
  const ViewSelectorConfiguration &selector = *provider.views[0]->selector;
  EXPECT_EQ(selector.instrument_name, "");
  EXPECT_EQ(selector.instrument_type, InstrumentType::none);
  EXPECT_EQ(selector.unit, "");
  EXPECT_EQ(selector.meter_name, "");
  EXPECT_EQ(selector.meter_version, "");
  EXPECT_EQ(selector.meter_schema_url, "");
  const ViewStreamConfiguration &stream = *provider.views[0]->stream;
  EXPECT_EQ(stream.name, "");
  EXPECT_EQ(stream.description, "");
  EXPECT_EQ(stream.aggregation_cardinality_limit, 0u);
  // An empty stream mapping leaves aggregation and attribute_keys null rather than building
  // default objects.
  EXPECT_EQ(stream.aggregation, nullptr);
  EXPECT_EQ(stream.attribute_keys, nullptr);
  const auto &explicit_bucket =
      AggregationOf<ExplicitBucketHistogramAggregationConfiguration>(provider, 1);
  EXPECT_TRUE(explicit_bucket.boundaries.empty());
  // An empty explicit histogram mapping gives no boundaries, and record_min_max defaults to true.
  EXPECT_TRUE(explicit_bucket.record_min_max);
  const auto &exponential =
      AggregationOf<Base2ExponentialBucketHistogramAggregationConfiguration>(provider, 2);
  // The exponential defaults are max_scale 20, which is also the largest scale accepted, and
  // max_size 160.
  EXPECT_EQ(exponential.max_scale, 20);
  EXPECT_EQ(exponential.max_size, 160u);
  EXPECT_TRUE(exponential.record_min_max);

  ASSERT_NE(provider.meter_configurator, nullptr);
  // An empty default_config is enabled, and a missing meters key leaves the list empty.
  EXPECT_TRUE(provider.meter_configurator->default_config.enabled);
  EXPECT_TRUE(provider.meter_configurator->meters.empty());
}

// File format 1.0 spells the Prometheus switches negatively; each format
// ignores the other's keys.
TEST(MeterProviderParserTest, PrometheusKeysFollowTheFileFormat)
{
  const std::string both_spellings =
      "{prometheus/development: {without_scope_info: true, scope_info_enabled: true,"
      " without_target_info: false, target_info_enabled/development: false,"
      " with_resource_constant_labels: {included: [old]},"
      " resource_constant_labels: {included: [new]}}}";
  // Tracing the first case under "1.0": without_scope_info true gives scope_info_enabled false,
  // without_target_info false gives target_info_enabled true, and with_resource_constant_labels
  // supplies "old". Under "1.1" the positive keys are read instead, giving true, false and "new".
  const struct
  {
    std::string format;
    std::string exporter;
    bool scope_info_enabled;
    bool target_info_enabled;
    std::vector<std::string> labels;  // empty: no resource_constant_labels
  } cases[] = {
      {"1.0", both_spellings, false, true, {"old"}},
      {"1.1", both_spellings, true, false, {"new"}},
      {"1.0", "{prometheus/development: {}}", true, true, {}},
      {"1.0", "{prometheus/development: {without_target_info: true}}", true, false, {}},
  };
  for (const auto &c : cases)
  {
    // The four cases run through the same checks, so the trace names the format and exporter text
    // of the case that failed.
    SCOPED_TRACE(c.format + " " + c.exporter);
    const Parsed parsed =
        ParseText(WithPullExporter(c.exporter, "file_format: \"" + c.format + "\"\n"));
    const auto &prometheus = As<PrometheusPullMetricExporterConfiguration>(
        As<PullMetricReaderConfiguration>(Provider(parsed).readers.at(0)).exporter);
    EXPECT_EQ(prometheus.scope_info_enabled, c.scope_info_enabled);
    EXPECT_EQ(prometheus.target_info_enabled, c.target_info_enabled);
    if (c.labels.empty())
    {
      EXPECT_EQ(prometheus.resource_constant_labels, nullptr);
    }
    else
    {
      ASSERT_NE(prometheus.resource_constant_labels, nullptr);
      EXPECT_EQ(prometheus.resource_constant_labels->included->string_array, c.labels);
    }
  }
}

TEST(MeterProviderParserTest, EveryNameOfTheEnumerations)
{
  // The console exporter read with `settings`; the text lives while it is used.
  const auto with_console = [](const std::string &settings, const auto &check)
  {
    const Parsed parsed = ParseText(WithPushExporter("{console: {" + settings + "}}"));
    check(PushExporter<ConsolePushMetricExporterConfiguration>(Provider(parsed), 0));
  };

  const std::pair<std::string, TemporalityPreference> temporalities[] = {
      {"cumulative", TemporalityPreference::cumulative},
      {"delta", TemporalityPreference::delta},
      {"low_memory", TemporalityPreference::low_memory},
  };
  for (const auto &named : temporalities)
  {
    // Each check captures the pair by reference and streams its name into the failure message, so
    // a wrong entry can be seen in the output.
    with_console("temporality_preference: " + named.first, [&named](const auto &console)
                 { EXPECT_EQ(console.temporality_preference, named.second) << named.first; });
  }

  const std::pair<std::string, DefaultHistogramAggregation> histograms[] = {
      {"explicit_bucket_histogram", DefaultHistogramAggregation::explicit_bucket_histogram},
      {"base2_exponential_bucket_histogram",
       DefaultHistogramAggregation::base2_exponential_bucket_histogram},
  };
  for (const auto &named : histograms)
  {
    with_console(
        "default_histogram_aggregation: " + named.first, [&named](const auto &console)
        { EXPECT_EQ(console.default_histogram_aggregation, named.second) << named.first; });
  }

  const std::pair<std::string, TranslationStrategy> strategies[] = {
      {"underscore_escaping_with_suffixes", TranslationStrategy::underscore_escaping_with_suffixes},
      {"underscore_escaping_without_suffixes/development",
       TranslationStrategy::underscore_escaping_without_suffixes},
      {"no_utf8_escaping_with_suffixes/development",
       TranslationStrategy::no_utf8_escaping_with_suffixes},
      {"no_translation/development", TranslationStrategy::no_translation},
  };
  // Only the default strategy is spelled without a /development suffix; each of the other three
  // needs it to be accepted.
  for (const auto &[text, expected] : strategies)
  {
    const Parsed parsed = ParseText(
        WithPullExporter("{prometheus/development: {translation_strategy: " + text + "}}"));
    EXPECT_EQ(As<PrometheusPullMetricExporterConfiguration>(
                  As<PullMetricReaderConfiguration>(Provider(parsed).readers.at(0)).exporter)
                  .translation_strategy,
              expected)
        << text;
  }

  // An empty quoted string reads as InstrumentType::none, the same value an absent instrument_type
  // gives in Defaults.
  const std::pair<std::string, InstrumentType> types[] = {
      {"\"\"", InstrumentType::none},
      {"counter", InstrumentType::counter},
      {"gauge", InstrumentType::gauge},
      {"histogram", InstrumentType::histogram},
      {"observable_counter", InstrumentType::observable_counter},
      {"observable_gauge", InstrumentType::observable_gauge},
      {"observable_up_down_counter", InstrumentType::observable_up_down_counter},
      {"up_down_counter", InstrumentType::up_down_counter},
  };
  for (const auto &[text, expected] : types)
  {
    const Parsed parsed =
        ParseText(WithView("{selector: {instrument_type: " + text + "}, stream: {}}"));
    EXPECT_EQ(Provider(parsed).views.at(0)->selector->instrument_type, expected) << text;
  }

  // An empty quoted string reads as trace_based, the same as leaving the key out.
  const std::pair<std::string, ExemplarFilter> filters[] = {
      {"\"\"", ExemplarFilter::trace_based},
      {"always_on", ExemplarFilter::always_on},
      {"always_off", ExemplarFilter::always_off},
      {"trace_based", ExemplarFilter::trace_based},
  };
  for (const auto &[text, expected] : filters)
  {
    const Parsed parsed = ParseText(WithReader("{periodic: {exporter: {console: }}}") +
                                    "  exemplar_filter: " + text + "\n");
    EXPECT_EQ(Provider(parsed).exemplar_filter, expected) << text;
  }
}

// Checks the accepted edges: max_scale -10 and 20, and max_size 2. Errors rejects max_scale -11
// and 21 and max_size 1 and 0. A case that leaves max_size out gets the default 160.
TEST(MeterProviderParserTest, RangeEdgesAccepted)
{
  const struct
  {
    std::string settings;
    std::int32_t max_scale;
    std::size_t max_size;
  } cases[] = {
      {"max_scale: -10", -10, 160},
      {"max_scale: 20", 20, 160},
      {"max_scale: 0, max_size: 2", 0, 2},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.settings);
    const Parsed parsed =
        ParseText(WithAggregation("{base2_exponential_bucket_histogram: {" + c.settings + "}}"));
    const auto &exponential =
        AggregationOf<Base2ExponentialBucketHistogramAggregationConfiguration>(Provider(parsed), 0);
    EXPECT_EQ(exponential.max_scale, c.max_scale);
    EXPECT_EQ(exponential.max_size, c.max_size);
  }
}

// Boundaries are kept in file order, unsorted, duplicates included.
TEST(MeterProviderParserTest, HistogramBoundaries)
{
  const Parsed parsed =
      ParseText(WithAggregation("{explicit_bucket_histogram: {boundaries: [10, 5, 5, 1e3]}}"));
  // 1e3 in exponent form is read as the double 1000.
  EXPECT_EQ(AggregationOf<ExplicitBucketHistogramAggregationConfiguration>(Provider(parsed), 0)
                .boundaries,
            (std::vector<double>{10, 5, 5, 1000}));
}

// As in the logs test, positions name the mapping holding the fault. For instance, the 47
// characters of "{periodic: {exporter: {console: }, producers: [" move column 13 to 60 for the
// producer errors. Likewise "{base2_exponential_bucket_histogram: " moves column 48 to 85 for the
// max_scale and max_size errors.
TEST(MeterProviderParserTest, Errors)
{
  // A reader that parses without error, used in cases whose fault lies elsewhere in the text.
  const std::string reader = "{periodic: {exporter: {console: }}}";
  // Each pair is a YAML text and the error expected as "line:column message". A negative or
  // fractional number where an unsigned integer is read gives "Illegal integer value" before any
  // range check. That is why max_size -2 reports the integer error while 0 and 1 report "Illegal
  // max_size".
  ExpectErrors({
      {kHeader + "meter_provider: {readers: []}\n", "2:27 Illegal meter provider, 0 readers"},
      {kHeader + "meter_provider: {}\n", "2:17 Yaml: required node: readers"},
      {WithReader(reader) + "  exemplar_filter: sometimes\n",
       "3:3 Illegal exemplar filter: sometimes"},

      // Readers: only "periodic" and "pull" exist.
      {WithReader("{}"), "3:13 Illegal metric reader, count: 0"},
      {WithReader("{periodic: {exporter: {console: }}, pull: {exporter: {x: }}}"),
       "3:13 Illegal metric reader, count: 2"},
      {WithReader("{prometheus: {exporter: {console: }}}"),
       "3:13 Illegal metric reader: prometheus"},
      {WithReader("{periodic: {}}"), "3:24 Yaml: required node: exporter"},
      {WithReader("{pull: {}}"), "3:20 Yaml: required node: exporter"},
      {WithReader("{periodic: {interval: -1, exporter: {console: }}}"),
       "3:24 Illegal integer value: -1"},
      {WithReader("{periodic: {timeout: 1.5, exporter: {console: }}}"),
       "3:24 Illegal integer value: 1.5"},
      {WithReader("{periodic: {exporter: {console: }, producers: [{}]}}"),
       "3:60 Illegal metric producer, properties count: 0"},
      {WithReader("{periodic: {exporter: {console: }, producers: [{opencensus: , x: }]}}"),
       "3:60 Illegal metric producer, properties count: 2"},
      {WithReader("{periodic: {exporter: {console: }, cardinality_limits: {gauge: -3}}}"),
       "3:68 Illegal integer value: -3"},

      // Exporters.
      {WithPushExporter("{}"), "3:35 Illegal push metric exporter, count: 0"},
      {WithPushExporter("{console: , nwp_grpc: {endpoint: e}}"),
       "3:35 Illegal push metric exporter, count: 2"},
      {WithPullExporter("{}"), "3:31 Illegal pull metric exporter, count: 0"},
      {WithPullExporter("{prometheus/development: , y: }"),
       "3:31 Illegal pull metric exporter, count: 2"},
      {WithPushExporter("{nwp_http: {}}"), "3:46 Yaml: required node: endpoint"},
      {WithPushExporter("{nwp_grpc: {endpoint: \"\"}}"),
       "3:46 Yaml: string value is empty: endpoint"},
      {WithPushExporter("{nwp_http: {endpoint: e, encoding: xml}}"),
       "3:46 Illegal NwpHttpEncoding: xml"},
      {WithPushExporter("{nwp_http: {endpoint: e, timeout: -1}}"),
       "3:46 Illegal integer value: -1"},
      {WithPushExporter("{nwp_grpc: {endpoint: e, temporality_preference: Delta}}"),
       "3:46 Illegal temporality preference: Delta"},
      {WithPushExporter("{nwp_file/development: {temporality_preference: lowmemory}}"),
       "3:58 Illegal temporality preference: lowmemory"},
      {WithPushExporter("{console: {default_histogram_aggregation: exponential}}"),
       "3:45 Illegal default_histogram_aggregation: exponential"},
      {WithPullExporter("{prometheus/development: {translation_strategy: no_translation}}"),
       "3:56 Illegal TranslationStrategy: no_translation"},
      {WithPullExporter("{prometheus/development: {port: -80}}"),
       "3:56 Illegal integer value: -80"},

      // Views.
      {WithView("{stream: {}}"), "4:11 Yaml: required node: selector"},
      {WithView("{selector: {}}"), "4:11 Yaml: required node: stream"},
      {WithView("{selector: {instrument_type: Counter}, stream: {}}"),
       "4:22 Illegal instrument type: Counter"},
      {WithView("{selector: {}, stream: {aggregation_cardinality_limit: -1}}"),
       "4:34 Illegal integer value: -1"},

      // Aggregations: a fixed set, no extension.
      {WithAggregation("{}"), "4:48 Illegal aggregation, children: 0"},
      {WithAggregation("{sum: , drop: }"), "4:48 Illegal aggregation, children: 2"},
      {WithAggregation("{histogram: }"), "4:48 Illegal aggregation: histogram"},
      {WithAggregation("{base2_exponential_bucket_histogram: {max_scale: -11}}"),
       "4:85 Illegal max_scale: -11"},
      {WithAggregation("{base2_exponential_bucket_histogram: {max_scale: 21}}"),
       "4:85 Illegal max_scale: 21"},
      // 2^32 + 20 would read as 20 if it were narrowed before the check.
      {WithAggregation("{base2_exponential_bucket_histogram: {max_scale: 4294967316}}"),
       "4:85 Illegal max_scale: 4294967316"},
      {WithAggregation("{base2_exponential_bucket_histogram: {max_size: 1}}"),
       "4:85 Illegal max_size: 1"},
      {WithAggregation("{base2_exponential_bucket_histogram: {max_size: 0}}"),
       "4:85 Illegal max_size: 0"},
      {WithAggregation("{base2_exponential_bucket_histogram: {max_size: -2}}"),
       "4:85 Illegal integer value: -2"},
      {WithAggregation("{explicit_bucket_histogram: {record_min_max: yes}}"),
       "4:76 Illegal boolean value: yes"},

      // Meter configurator.
      {WithConfigurator("{meters: []}"), "4:35 Yaml: required node: default_config"},
      {WithConfigurator("{default_config: {}, meters: [{name: a}]}"),
       "4:65 Yaml: required node: config"},
      {WithConfigurator("{default_config: {}, meters: [{config: {}}]}"),
       "4:65 Yaml: required node: name"},
      {WithConfigurator("{default_config: {enabled: no}}"), "4:52 Illegal boolean value: no"},
  });
}
