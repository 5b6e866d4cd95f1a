// The "meter_provider" section: readers with their exporters and producers,
// cardinality limits, views with their aggregations, and the meter
// configurator.

#include <cstdint>
#include <string>
#include <utility>

#include "configuration_parser_utils.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace nerivant::inline v1::sdk::configuration
{
using namespace parser_utils;

namespace
{
// A base-2 exponential histogram cannot be finer than scale 20 nor coarser
// than scale -10, and needs at least two buckets to describe any spread.
constexpr int64_t kMinMaxScale    = -10;
// Also serves as the default max_scale when the key is absent, so an exponential histogram with no
// settings gets the finest allowed scale.
constexpr int64_t kMaxMaxScale    = 20;
// Compared against max_size after it is read, so a size of 0 or 1 is rejected and 2 is the
// smallest accepted.
constexpr std::size_t kMinMaxSize = 2;

// How every push exporter wants its data shaped: the temporality and the
// histogram for instruments that no view gives an aggregation.
template <class Record>
void ReadPushExporterPreferences(const ConfigurationParser &parser,
                                 const std::unique_ptr<DocumentNode> &node,
                                 Record &record)
{
  // Both strings default to "cumulative" and "explicit_bucket_histogram". Each is turned into an
  // enumeration by the parser's public reader, which receives the node along with the text.
  record.temporality_preference = parser.ParseTemporalityPreference(
      node, node->GetString("temporality_preference", "cumulative"));
  record.default_histogram_aggregation = parser.ParseDefaultHistogramAggregation(
      node, node->GetString("default_histogram_aggregation", "explicit_bucket_histogram"));
}

// The settings that periodic and pull readers share, read after the exporter.
template <class Record>
void ReadReaderProducersAndLimits(const ConfigurationParser &parser,
                                  const std::unique_ptr<DocumentNode> &node,
                                  Record &record)
{
  // Both sections are optional. When a key is missing, the matching member of the record keeps its
  // default-constructed value.
  if (auto child = node->GetChildNode("producers"))
  {
    // The lambda captures the parser by reference because this is a free function, not a member.
    // It therefore reaches ParseMetricProducerConfiguration through the passed parser instead of
    // this.
    record.producers = ReadItems<std::unique_ptr<MetricProducerConfiguration>>(
        child,
        [&parser](const auto &item) { return parser.ParseMetricProducerConfiguration(item); });
  }
  if (auto child = node->GetChildNode("cardinality_limits"))
  {
    record.cardinality_limits = parser.ParseCardinalityLimitsConfiguration(child);
  }
}
}  // namespace

// Builds the meter provider model. Readers are required and must yield at least one entry; views,
// the exemplar filter and the meter configurator follow in that order.
std::unique_ptr<MeterProviderConfiguration> ConfigurationParser::ParseMeterProviderConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                                  = std::make_unique<MeterProviderConfiguration>();
  const std::unique_ptr<DocumentNode> readers = node->GetRequiredChildNode("readers");
  model->readers = ReadItems<std::unique_ptr<MetricReaderConfiguration>>(
      readers, [this](const auto &item) { return ParseMetricReaderConfiguration(item); });
  // Reported at the location of the readers node, mirroring the processor check on the logger
  // provider.
  if (model->readers.empty())
  {
    throw InvalidSchemaException(readers->Location(), "Illegal meter provider, 0 readers");
  }
  if (auto child = node->GetChildNode("views"))
  {
    model->views = ReadItems<std::unique_ptr<ViewConfiguration>>(
        child, [this](const auto &item) { return ParseViewConfiguration(item); });
  }
  // Defaults to "trace_based". ParseExemplarFilter also maps an explicitly empty string to the
  // same value before trying the enumeration.
  model->exemplar_filter =
      ParseExemplarFilter(node, node->GetString("exemplar_filter", "trace_based"));
  if (auto child = node->GetChildNode("meter_configurator/development"))
  {
    model->meter_configurator = ParseMeterConfiguratorConfiguration(child);
  }
  return model;
}

std::unique_ptr<MetricReaderConfiguration> ConfigurationParser::ParseMetricReaderConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // Only "periodic" and "pull" are accepted. Unlike exporters and producers, an unknown name never
  // becomes an extension record.
  auto [name, value] = SelectComponent(node, "Illegal metric reader, count: ");
  if (name == "periodic")
  {
    return ParsePeriodicMetricReaderConfiguration(value);
  }
  if (name == "pull")
  {
    return ParsePullMetricReaderConfiguration(value);
  }
  // Readers drive collection itself; no builder can stand in for one.
  throw InvalidSchemaException(node->Location(), "Illegal metric reader: " + name);
}

std::unique_ptr<PeriodicMetricReaderConfiguration>
ConfigurationParser::ParsePeriodicMetricReaderConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model      = std::make_unique<PeriodicMetricReaderConfiguration>();
  // Defaults are interval 60000 and timeout 30000. For example, a periodic reader listing only an
  // exporter gets these two values and no producers or cardinality limits.
  model->interval = node->GetInteger("interval", 60000);
  model->timeout  = node->GetInteger("timeout", 30000);
  model->exporter = ParsePushMetricExporterConfiguration(node->GetRequiredChildNode("exporter"));
  ReadReaderProducersAndLimits(*this, node, *model);
  return model;
}

std::unique_ptr<PullMetricReaderConfiguration>
ConfigurationParser::ParsePullMetricReaderConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model      = std::make_unique<PullMetricReaderConfiguration>();
  // A pull reader accepts only a pull exporter. A push exporter name such as "nwp_http" written
  // here goes through the pull dispatcher and becomes a pull extension record instead of failing.
  model->exporter = ParsePullMetricExporterConfiguration(node->GetRequiredChildNode("exporter"));
  ReadReaderProducersAndLimits(*this, node, *model);
  return model;
}

std::unique_ptr<CardinalityLimitsConfiguration>
ConfigurationParser::ParseCardinalityLimitsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                        = std::make_unique<CardinalityLimitsConfiguration>();
  // default_limit falls back to 2000, while every per-instrument limit falls back to 0. For
  // example, {counter: 500} yields default 2000, counter 500 and 0 for the other six instrument
  // kinds.
  model->default_limit              = node->GetInteger("default", 2000);
  model->counter                    = node->GetInteger("counter", 0);
  model->gauge                      = node->GetInteger("gauge", 0);
  model->histogram                  = node->GetInteger("histogram", 0);
  model->observable_counter         = node->GetInteger("observable_counter", 0);
  model->observable_gauge           = node->GetInteger("observable_gauge", 0);
  model->observable_up_down_counter = node->GetInteger("observable_up_down_counter", 0);
  model->up_down_counter            = node->GetInteger("up_down_counter", 0);
  return model;
}

std::unique_ptr<PushMetricExporterConfiguration>
ConfigurationParser::ParsePushMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // The same four built-in names as the log exporters are matched exactly. Any other name becomes
  // a push extension record that takes ownership of the moved value node.
  auto [name, value] = SelectComponent(node, "Illegal push metric exporter, count: ");
  if (name == "nwp_http")
  {
    return ParseNwpHttpPushMetricExporterConfiguration(value);
  }
  if (name == "nwp_grpc")
  {
    return ParseNwpGrpcPushMetricExporterConfiguration(value);
  }
  if (name == "nwp_file/development")
  {
    return ParseNwpFilePushMetricExporterConfiguration(value);
  }
  if (name == "console")
  {
    return ParseConsolePushMetricExporterConfiguration(value);
  }
  return ParsePushMetricExporterExtensionConfiguration(name, std::move(value));
}

std::unique_ptr<NwpHttpPushMetricExporterConfiguration>
ConfigurationParser::ParseNwpHttpPushMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<NwpHttpPushMetricExporterConfiguration>();
  // Reads in this order: the shared transport fields with the HTTP flavour of TLS, then the two
  // push preferences, then the HTTP-only encoding.
  ReadNwpExporterFields(*this, node, *model, &ConfigurationParser::ParseHttpTlsConfiguration);
  ReadPushExporterPreferences(*this, node, *model);
  // Only HTTP has an encoding; it is read after the keys all push exporters share.
  model->encoding = ParseNwpHttpEncoding(node, node->GetString("encoding", "protobuf"));
  return model;
}

std::unique_ptr<NwpGrpcPushMetricExporterConfiguration>
ConfigurationParser::ParseNwpGrpcPushMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<NwpGrpcPushMetricExporterConfiguration>();
  // Identical to the HTTP branch except for the TLS parser it hands over, and it reads no
  // encoding.
  ReadNwpExporterFields(*this, node, *model, &ConfigurationParser::ParseGrpcTlsConfiguration);
  ReadPushExporterPreferences(*this, node, *model);
  return model;
}

std::unique_ptr<NwpFilePushMetricExporterConfiguration>
ConfigurationParser::ParseNwpFilePushMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model           = std::make_unique<NwpFilePushMetricExporterConfiguration>();
  // An absent output_stream gives an empty string. The push preferences are still read from the
  // same node.
  model->output_stream = node->GetString("output_stream", "");
  ReadPushExporterPreferences(*this, node, *model);
  return model;
}

std::unique_ptr<ConsolePushMetricExporterConfiguration>
ConfigurationParser::ParseConsolePushMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<ConsolePushMetricExporterConfiguration>();
  // The console exporter has no fields of its own, but it still honours temporality and default
  // histogram keys written under it.
  ReadPushExporterPreferences(*this, node, *model);
  return model;
}

std::unique_ptr<ExtensionPushMetricExporterConfiguration>
ConfigurationParser::ParsePushMetricExporterExtensionConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionPushMetricExporterConfiguration>(name, std::move(node));
}

std::unique_ptr<PullMetricExporterConfiguration>
ConfigurationParser::ParsePullMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto [name, value] = SelectComponent(node, "Illegal pull metric exporter, count: ");
  // Only the exact "prometheus/development" name is built in. "prometheus" without the suffix, or
  // any other name, becomes a pull extension record.
  if (name == "prometheus/development")
  {
    return ParsePrometheusPullMetricExporterConfiguration(value);
  }
  return ParsePullMetricExporterExtensionConfiguration(name, std::move(value));
}

std::unique_ptr<PrometheusPullMetricExporterConfiguration>
ConfigurationParser::ParsePrometheusPullMetricExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model  = std::make_unique<PrometheusPullMetricExporterConfiguration>();
  // Defaults are host "localhost" and port 9464, read the same way for every format.
  model->host = node->GetString("host", "localhost");
  model->port = node->GetInteger("port", 9464);
  // Key names depend on the format. From 1.1 the positive names are read, with the "/development"
  // suffix on target_info_enabled, and labels come from "resource_constant_labels". Keys that
  // belong to the other format are silently ignored.
  if (IsFormatAtLeast11())
  {
    model->scope_info_enabled  = node->GetBoolean("scope_info_enabled", true);
    model->target_info_enabled = node->GetBoolean("target_info_enabled/development", true);
    if (auto child = node->GetChildNode("resource_constant_labels"))
    {
      model->resource_constant_labels = ParseIncludeExcludeConfiguration(child);
    }
  }
  else
  {
    // Format 1.0 spelled the two switches negatively; the model keeps the
    // positive form whatever the file says.
    model->scope_info_enabled  = !node->GetBoolean("without_scope_info", false);
    // For example, a 1.0 file with without_target_info: true gives target_info_enabled false. With
    // neither key, both switches end up true, the same as the 1.1 defaults.
    model->target_info_enabled = !node->GetBoolean("without_target_info", false);
    // resource_constant_labels is set only when this older key is present; otherwise it keeps its
    // default-constructed state.
    if (auto child = node->GetChildNode("with_resource_constant_labels"))
    {
      model->resource_constant_labels = ParseIncludeExcludeConfiguration(child);
    }
  }
  // Read for both formats, defaulting to "underscore_escaping_with_suffixes", and resolved through
  // ParseTranslationStrategy.
  model->translation_strategy = ParseTranslationStrategy(
      node, node->GetString("translation_strategy", "underscore_escaping_with_suffixes"));
  return model;
}

std::unique_ptr<ExtensionPullMetricExporterConfiguration>
ConfigurationParser::ParsePullMetricExporterExtensionConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionPullMetricExporterConfiguration>(name, std::move(node));
}

std::unique_ptr<MetricProducerConfiguration> ConfigurationParser::ParseMetricProducerConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // "opencensus" is the only built-in producer and takes no settings. Any other name becomes an
  // extension record.
  auto [name, value] = SelectComponent(node, "Illegal metric producer, properties count: ");
  if (name == "opencensus")
  {
    return ParseOpenCensusMetricProducerConfiguration(value);
  }
  return ParseExtensionMetricProducerConfiguration(name, std::move(value));
}

std::unique_ptr<OpenCensusMetricProducerConfiguration>
ConfigurationParser::ParseOpenCensusMetricProducerConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<OpenCensusMetricProducerConfiguration>();
}

std::unique_ptr<ExtensionMetricProducerConfiguration>
ConfigurationParser::ParseExtensionMetricProducerConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionMetricProducerConfiguration>(name, std::move(node));
}

std::unique_ptr<ViewConfiguration> ConfigurationParser::ParseViewConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model      = std::make_unique<ViewConfiguration>();
  // Every view needs both a selector and a stream; a missing one fails through
  // GetRequiredChildNode.
  model->selector = ParseViewSelectorConfiguration(node->GetRequiredChildNode("selector"));
  model->stream   = ParseViewStreamConfiguration(node->GetRequiredChildNode("stream"));
  return model;
}

std::unique_ptr<ViewSelectorConfiguration> ConfigurationParser::ParseViewSelectorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model              = std::make_unique<ViewSelectorConfiguration>();
  // Every selector criterion defaults to an empty string. The empty instrument_type default is
  // passed to ParseInstrumentType as is, so accepting an absent type rests on how ParseEnumeration
  // treats empty text, unlike ParseExemplarFilter, which short-circuits it.
  model->instrument_name  = node->GetString("instrument_name", "");
  model->instrument_type  = ParseInstrumentType(node, node->GetString("instrument_type", ""));
  model->unit             = node->GetString("unit", "");
  model->meter_name       = node->GetString("meter_name", "");
  model->meter_version    = node->GetString("meter_version", "");
  model->meter_schema_url = node->GetString("meter_schema_url", "");
  return model;
}

std::unique_ptr<ViewStreamConfiguration> ConfigurationParser::ParseViewStreamConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                           = std::make_unique<ViewStreamConfiguration>();
  model->name                          = node->GetString("name", "");
  model->description                   = node->GetString("description", "");
  // aggregation_cardinality_limit defaults to 0. Aggregation and attribute_keys stay
  // default-constructed unless their keys exist.
  model->aggregation_cardinality_limit = node->GetInteger("aggregation_cardinality_limit", 0);
  if (auto child = node->GetChildNode("aggregation"))
  {
    model->aggregation = ParseAggregationConfiguration(child);
  }
  if (auto child = node->GetChildNode("attribute_keys"))
  {
    model->attribute_keys = ParseIncludeExcludeConfiguration(child);
  }
  return model;
}

std::unique_ptr<AggregationConfiguration> ConfigurationParser::ParseAggregationConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // Exactly six aggregation names are recognised, and each is matched exactly.
  auto [name, value] = SelectComponent(node, "Illegal aggregation, children: ");
  if (name == "default")
  {
    return ParseDefaultAggregationConfiguration(value);
  }
  if (name == "drop")
  {
    return ParseDropAggregationConfiguration(value);
  }
  if (name == "explicit_bucket_histogram")
  {
    return ParseExplicitBucketHistogramAggregationConfiguration(value);
  }
  if (name == "base2_exponential_bucket_histogram")
  {
    return ParseBase2ExponentialBucketHistogramAggregationConfiguration(value);
  }
  if (name == "last_value")
  {
    return ParseLastValueAggregationConfiguration(value);
  }
  if (name == "sum")
  {
    return ParseSumAggregationConfiguration(value);
  }
  // The metrics SDK knows only these aggregations; none can be plugged in.
  throw InvalidSchemaException(node->Location(), "Illegal aggregation: " + name);
}

std::unique_ptr<DefaultAggregationConfiguration>
ConfigurationParser::ParseDefaultAggregationConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<DefaultAggregationConfiguration>();
}

std::unique_ptr<DropAggregationConfiguration>
ConfigurationParser::ParseDropAggregationConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<DropAggregationConfiguration>();
}

std::unique_ptr<LastValueAggregationConfiguration>
ConfigurationParser::ParseLastValueAggregationConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<LastValueAggregationConfiguration>();
}

std::unique_ptr<SumAggregationConfiguration> ConfigurationParser::ParseSumAggregationConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<SumAggregationConfiguration>();
}

std::unique_ptr<ExplicitBucketHistogramAggregationConfiguration>
ConfigurationParser::ParseExplicitBucketHistogramAggregationConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<ExplicitBucketHistogramAggregationConfiguration>();
  if (auto child = node->GetChildNode("boundaries"))
  {
    // Kept as written, in file order: the histogram's builder owns their
    // meaning (it sorts them), so a file never fails here for its order.
    model->boundaries = ReadItems<double>(child, [](const auto &item) { return item->AsDouble(); });
  }
  // record_min_max defaults to true, as it does for the exponential histogram below.
  model->record_min_max = node->GetBoolean("record_min_max", true);
  return model;
}

std::unique_ptr<Base2ExponentialBucketHistogramAggregationConfiguration>
ConfigurationParser::ParseBase2ExponentialBucketHistogramAggregationConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<Base2ExponentialBucketHistogramAggregationConfiguration>();
  // Checked on the full value, before it is narrowed to the field's width.
  const int64_t max_scale = node->GetSignedInteger("max_scale", kMaxMaxScale);
  if (max_scale < kMinMaxScale || max_scale > kMaxMaxScale)
  {
    throw InvalidSchemaException(node->Location(),
                                 "Illegal max_scale: " + std::to_string(max_scale));
  }
  model->max_scale = static_cast<std::int32_t>(max_scale);
  // Defaults to 160; the smallest accepted size is 2, so 0 and 1 throw with the value in the
  // message.
  model->max_size  = node->GetInteger("max_size", 160);
  if (model->max_size < kMinMaxSize)
  {
    throw InvalidSchemaException(node->Location(),
                                 "Illegal max_size: " + std::to_string(model->max_size));
  }
  model->record_min_max = node->GetBoolean("record_min_max", true);
  return model;
}

std::unique_ptr<MeterConfiguratorConfiguration>
ConfigurationParser::ParseMeterConfiguratorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<MeterConfiguratorConfiguration>();
  // Has the same shape as the logger configurator: default_config is required, "meters" is
  // optional, and entries are held by value.
  model->default_config =
      ParseMeterConfigConfiguration(node->GetRequiredChildNode("default_config"));
  if (auto child = node->GetChildNode("meters"))
  {
    model->meters = ReadItems<MeterMatcherAndConfigConfiguration>(
        child, [this](const auto &item) { return ParseMeterMatcherAndConfigConfiguration(item); });
  }
  return model;
}

MeterMatcherAndConfigConfiguration ConfigurationParser::ParseMeterMatcherAndConfigConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  MeterMatcherAndConfigConfiguration model;
  model.name   = node->GetRequiredString("name");
  // Each matcher must name its meter and carry a config; a missing one fails through the Required
  // getters.
  model.config = ParseMeterConfigConfiguration(node->GetRequiredChildNode("config"));
  return model;
}

MeterConfigConfiguration ConfigurationParser::ParseMeterConfigConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  MeterConfigConfiguration model;
  // A meter config has only the enabled switch, which defaults to true.
  model.enabled = node->GetBoolean("enabled", true);
  return model;
}

TemporalityPreference ConfigurationParser::ParseTemporalityPreference(
    const std::unique_ptr<DocumentNode> &node,
    const std::string &text) const
{
  // These enumeration wrappers differ only in the target type and the message prefix handed to
  // ParseEnumeration together with the node.
  return ParseEnumeration<TemporalityPreference>(node, text, "Illegal temporality preference: ");
}

DefaultHistogramAggregation ConfigurationParser::ParseDefaultHistogramAggregation(
    const std::unique_ptr<DocumentNode> &node,
    const std::string &text) const
{
  return ParseEnumeration<DefaultHistogramAggregation>(node, text,
                                                       "Illegal default_histogram_aggregation: ");
}

TranslationStrategy ConfigurationParser::ParseTranslationStrategy(
    const std::unique_ptr<DocumentNode> &node,
    const std::string &text) const
{
  return ParseEnumeration<TranslationStrategy>(node, text, "Illegal TranslationStrategy: ");
}

InstrumentType ConfigurationParser::ParseInstrumentType(const std::unique_ptr<DocumentNode> &node,
                                                        const std::string &text) const
{
  return ParseEnumeration<InstrumentType>(node, text, "Illegal instrument type: ");
}

ExemplarFilter ConfigurationParser::ParseExemplarFilter(const std::unique_ptr<DocumentNode> &node,
                                                        const std::string &text) const
{
  // An explicitly empty string is mapped here to trace_based, the same value the provider uses
  // when the key is absent, so empty text never reaches ParseEnumeration.
  if (text.empty())
  {
    return ExemplarFilter::trace_based;
  }
  return ParseEnumeration<ExemplarFilter>(node, text, "Illegal exemplar filter: ");
}
}  // namespace nerivant::inline v1::sdk::configuration
