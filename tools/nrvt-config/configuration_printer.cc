/*
 * Turns the parsed configuration model into an ordered JSON document laid out the way a
 * configuration file writes it, with header values replaced by a marker unless secrets are to be
 * shown. ConfigurationToJson reads the model's file_format, builds a Printer with that format flag
 * and the secrets flag, and calls its root Print, which recurses into each child record through
 * PutIf and List. Abstract record families (samplers, exporters, processors, readers, aggregations
 * and others) go through Dispatch: a PrintingVisitor subclass is handed to the record's Accept,
 * whose Visit method passes the concrete record back to the Printer overload for that class. The
 * Printer's two flags are its only state and are fixed at construction, so every Print call is
 * const and the object can be reused.
 */
#include "configuration_printer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "nerivant/sdk/configuration/enumeration_names.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace nerivant::tools
{
namespace
{
using namespace nerivant::sdk::configuration;
using Json = nlohmann::ordered_json;

// Converts an enumeration to the name EnumerationName gives it, built into a std::string so the
// JSON value holds its own copy of the text.
template <class Enum>
Json Name(Enum value)
{
  return std::string(EnumerationName(value));
}

// JSON has no infinities nor NaN; their text is what the parser reads back
// as them.
Json Number(double value)
{
  // NaN must be tested first: it compares false with zero, so the sign test below would otherwise
  // print it as "-inf".
  if (std::isnan(value))
  {
    return "nan";
  }
  // The sign separates the two infinities, e.g. -1/0.0 prints as "-inf" while 2.5 falls through
  // and stays a JSON number.
  if (std::isinf(value))
  {
    return value > 0 ? "inf" : "-inf";
  }
  return value;
}

// Element by element so each non-finite entry gets its text form; an empty vector gives an empty
// array, not null.
Json Numbers(const std::vector<double> &values)
{
  Json list = Json::array();
  for (double value : values)
  {
    list.push_back(Number(value));
  }
  return list;
}

// Header values are usually credentials: printed output ends up in logs.
const char kRedacted[] = "<redacted>";

// "name=value" members separated by commas, each value redacted; a member
// without "=" has no value and stays as written.
std::string RedactHeadersList(const std::string &list)
{
  // Walks the list one member at a time between commas and rebuilds it, keeping each name up to
  // and including the first "=". For example "api-key=abc,x" gives "api-key=<redacted>,x", and
  // "k=v=w" gives "k=<redacted>" because only the first "=" counts.
  std::string redacted;
  std::size_t begin = 0;
  // The "<=" lets one more pass run after the last comma, so a trailing empty member survives:
  // "a=1," becomes "a=<redacted>,". An empty list makes one pass over an empty member and returns
  // an empty string.
  while (begin <= list.size())
  {
    // find returns npos when no comma is left; min clamps it to the end so the last member runs to
    // the end of the text.
    const std::size_t end    = std::min(list.find(',', begin), list.size());
    const std::string member = list.substr(begin, end - begin);
    const std::size_t equals = member.find('=');
    // Spaces are not trimmed: " a = 1" keeps its name part " a =" before the marker.
    redacted += equals == std::string::npos ? member : member.substr(0, equals + 1) + kRedacted;
    // A comma is added only where the input had one after this member, so the output has exactly
    // as many separators as the input.
    if (end < list.size())
    {
      redacted += ',';
    }
    // Steps past the comma; after the last member this goes beyond size() and ends the loop.
    begin = end + 1;
  }
  return redacted;
}

// A component as it is selected in a file: a map with its key alone.
Json Component(const std::string &key, Json settings)
{
  // With nullptr settings the result is e.g. {"host": null}, the form a file uses to select a
  // component that takes no settings.
  Json component = Json::object();
  component[key] = std::move(settings);
  return component;
}

// The names whose flag is set, in the order given.
Json SetFlags(std::initializer_list<std::pair<const char *, bool>> flags)
{
  // Flags that are not set are skipped, so a record with none set prints an empty array.
  Json names = Json::array();
  for (const auto &[name, set] : flags)
  {
    if (set)
    {
      names.push_back(name);
    }
  }
  return names;
}

// A retained value, which only the builder registered for it interprets:
// its scalars have no known type and stay text.
Json NodeToJson(const DocumentNode *node)
{
  // An absent node and a node the document marks as null both print as JSON null.
  if (node == nullptr)
  {
    return nullptr;
  }
  if (node->IsNull())
  {
    return nullptr;
  }
  // Scalars go out through AsString, so a retained "5" or "true" prints as the string, never as a
  // number or boolean.
  switch (node->Kind())
  {
    case DocumentNodeKind::kScalar:
      return node->AsString();
    case DocumentNodeKind::kMap:
    {
      // ordered_json keeps the properties in iteration order; if two properties share a name, the
      // later assignment replaces the earlier value.
      Json map = Json::object();
      for (auto it = node->begin_properties(); it != node->end_properties(); ++it)
      {
        map[it.Name()] = NodeToJson(it.Value().get());
      }
      return map;
    }
    case DocumentNodeKind::kSequence:
    {
      Json sequence = Json::array();
      for (auto it = node->begin(); it != node->end(); ++it)
      {
        sequence.push_back(NodeToJson((*it).get()));
      }
      return sequence;
    }
  }
  // Reached only for a kind the switch does not cover; such a node prints as null.
  return nullptr;
}

// The two Deref overloads let List take vectors of owning pointers and vectors of plain records
// alike; the pointer form dereferences without checking, so its elements must be non-null.
template <class Record>
const Record &Deref(const std::unique_ptr<Record> &record)
{
  return *record;
}

template <class Record>
const Record &Deref(const Record &record)
{
  return record;
}

// An attribute's value with the type it is read as.
Json TypedValue(Json value, const char *type)
{
  // The keys come out in the order "value", "type"; the attributes printer merges them into an
  // entry after its "name".
  Json out     = Json::object();
  out["value"] = std::move(value);
  out["type"]  = type;
  return out;
}

// One Print per record of the model, each giving the record as a file
// writes it. Keys that exist only in one file format follow `format_1_1`.
class Printer
{
public:
  // format_1_1 picks the key spellings of format 1.1 and later; show_secrets turns off the
  // redaction of header values.
  Printer(bool format_1_1, bool show_secrets) : format_1_1_(format_1_1), show_secrets_(show_secrets)
  {
  }

  // Root of the recursion: prints the whole model as one file.
  Json Print(const Configuration &model) const;

  // Shared records.
  Json Print(const AttributeLimitsConfiguration &limits) const { return Limits(limits); }
  Json Print(const ResourceConfiguration &resource) const;
  Json Print(const AttributesConfiguration &attributes) const;
  Json Print(const AttributeValueConfiguration &value) const;
  Json Print(const StringAttributeValueConfiguration &value) const
  {
    return TypedValue(value.value, "string");
  }
  Json Print(const BooleanAttributeValueConfiguration &value) const
  {
    return TypedValue(value.value, "bool");
  }
  Json Print(const IntegerAttributeValueConfiguration &value) const
  {
    return TypedValue(value.value, "int");
  }
  // Doubles pass through Number, so NaN and infinities print as text, while the string, integer
  // and boolean forms pass their value straight through.
  Json Print(const DoubleAttributeValueConfiguration &value) const
  {
    return TypedValue(Number(value.value), "double");
  }
  Json Print(const StringArrayAttributeValueConfiguration &value) const
  {
    return TypedValue(value.value, "string_array");
  }
  Json Print(const BooleanArrayAttributeValueConfiguration &value) const
  {
    return TypedValue(value.value, "bool_array");
  }
  Json Print(const IntegerArrayAttributeValueConfiguration &value) const
  {
    return TypedValue(value.value, "int_array");
  }
  Json Print(const DoubleArrayAttributeValueConfiguration &value) const
  {
    // Each element of a double array is converted on its own by Numbers.
    return TypedValue(Numbers(value.value), "double_array");
  }
  Json Print(const ResourceDetectionConfiguration &detection) const;
  Json Print(const ResourceDetectorConfiguration &detector) const;
  // Built-in detectors carry no settings, so each prints as its key over null.
  Json Print(const ContainerResourceDetectorConfiguration &) const
  {
    return Component("container", nullptr);
  }
  Json Print(const HostResourceDetectorConfiguration &) const { return Component("host", nullptr); }
  Json Print(const ProcessResourceDetectorConfiguration &) const
  {
    return Component("process", nullptr);
  }
  Json Print(const ServiceResourceDetectorConfiguration &) const
  {
    return Component("service", nullptr);
  }
  Json Print(const PropagatorConfiguration &propagator) const;
  Json Print(const IncludeExcludeConfiguration &filter) const;
  // Printed as the bare array of strings, without a wrapping object.
  Json Print(const StringArrayConfiguration &strings) const { return strings.string_array; }
  Json Print(const HeadersConfiguration &headers) const;
  Json Print(const HttpTlsConfiguration &tls) const { return Tls(tls); }
  Json Print(const GrpcTlsConfiguration &tls) const { return Tls(tls); }
  Json Print(const DistributionConfiguration &distribution) const;

  // Extension components (and distribution entries): the user's key over
  // the retained value.
  template <class Record>
  requires requires(const Record &record)
  {
    record.name;
    record.node;
  }
  Json Print(const Record &record) const
  {
    // The user's name becomes the only key and the retained node is printed untyped; a missing
    // node gives {name: null}.
    return Component(record.name, NodeToJson(record.node.get()));
  }

  // Tracing.
  Json Print(const TracerProviderConfiguration &provider) const;
  Json Print(const SpanProcessorConfiguration &processor) const;
  Json Print(const BatchSpanProcessorConfiguration &processor) const { return Batch(processor); }
  Json Print(const SimpleSpanProcessorConfiguration &processor) const { return Simple(processor); }
  Json Print(const SpanExporterConfiguration &exporter) const;
  Json Print(const NwpHttpSpanExporterConfiguration &exporter) const { return Nwp(exporter); }
  Json Print(const NwpGrpcSpanExporterConfiguration &exporter) const { return Nwp(exporter); }
  Json Print(const NwpFileSpanExporterConfiguration &exporter) const { return NwpFile(exporter); }
  Json Print(const ConsoleSpanExporterConfiguration &) const
  {
    return Component("console", nullptr);
  }
  Json Print(const SpanLimitsConfiguration &limits) const { return Limits(limits); }
  Json Print(const TracerConfiguratorConfiguration &configurator) const
  {
    return Configurator(configurator, "tracers", configurator.tracers);
  }
  Json Print(const TracerConfigConfiguration &config) const;
  Json Print(const SamplerConfiguration &sampler) const;
  Json Print(const AlwaysOffSamplerConfiguration &) const
  {
    return Component("always_off", nullptr);
  }
  Json Print(const AlwaysOnSamplerConfiguration &) const { return Component("always_on", nullptr); }
  Json Print(const JaegerRemoteSamplerConfiguration &sampler) const;
  Json Print(const ParentBasedSamplerConfiguration &sampler) const;
  Json Print(const ProbabilitySamplerConfiguration &sampler) const
  {
    // The ratio goes through Number, so a non-finite ratio prints as text rather than an invalid
    // JSON number.
    return Component("probability/development", Json{{"ratio", Number(sampler.ratio)}});
  }
  Json Print(const TraceIdRatioBasedSamplerConfiguration &sampler) const
  {
    return Component("trace_id_ratio_based", Json{{"ratio", Number(sampler.ratio)}});
  }
  Json Print(const CompositeSamplerConfiguration &sampler) const
  {
    // With no composable sampler the settings are a default-constructed Json, which is null:
    // {"composite/development": null}.
    return Component("composite/development",
                     sampler.composable_sampler ? Print(*sampler.composable_sampler) : Json());
  }
  Json Print(const ComposableSamplerConfiguration &sampler) const;
  Json Print(const ComposableAlwaysOffSamplerConfiguration &) const
  {
    return Component("always_off", nullptr);
  }
  Json Print(const ComposableAlwaysOnSamplerConfiguration &) const
  {
    return Component("always_on", nullptr);
  }
  Json Print(const ComposableProbabilitySamplerConfiguration &sampler) const
  {
    return Component("probability", Json{{"ratio", Number(sampler.ratio)}});
  }
  Json Print(const ComposableParentThresholdSamplerConfiguration &sampler) const;
  Json Print(const ComposableRuleBasedSamplerConfiguration &sampler) const
  {
    // Rules keep their order; an empty list prints as [].
    return Component("rule_based", Json{{"rules", List(sampler.rules)}});
  }
  Json Print(const ComposableRuleBasedSamplerRuleConfiguration &rule) const;
  Json Print(const ComposableRuleBasedSamplerRuleAttributeValuesConfiguration &values) const;
  Json Print(const ComposableRuleBasedSamplerRuleAttributePatternsConfiguration &patterns) const;

  // Metrics.
  Json Print(const MeterProviderConfiguration &provider) const;
  Json Print(const MetricReaderConfiguration &reader) const;
  Json Print(const PeriodicMetricReaderConfiguration &reader) const;
  Json Print(const PullMetricReaderConfiguration &reader) const;
  Json Print(const CardinalityLimitsConfiguration &limits) const;
  Json Print(const PushMetricExporterConfiguration &exporter) const;
  Json Print(const NwpHttpPushMetricExporterConfiguration &exporter) const { return Nwp(exporter); }
  Json Print(const NwpGrpcPushMetricExporterConfiguration &exporter) const { return Nwp(exporter); }
  Json Print(const NwpFilePushMetricExporterConfiguration &exporter) const
  {
    return NwpFile(exporter);
  }
  Json Print(const ConsolePushMetricExporterConfiguration &exporter) const;
  Json Print(const PullMetricExporterConfiguration &exporter) const;
  Json Print(const PrometheusPullMetricExporterConfiguration &exporter) const;
  Json Print(const MetricProducerConfiguration &producer) const;
  Json Print(const OpenCensusMetricProducerConfiguration &) const
  {
    return Component("opencensus", nullptr);
  }
  Json Print(const ViewConfiguration &view) const;
  Json Print(const ViewSelectorConfiguration &selector) const;
  Json Print(const ViewStreamConfiguration &stream) const;
  Json Print(const AggregationConfiguration &aggregation) const;
  Json Print(const DefaultAggregationConfiguration &) const
  {
    return Component("default", nullptr);
  }
  Json Print(const DropAggregationConfiguration &) const { return Component("drop", nullptr); }
  Json Print(const LastValueAggregationConfiguration &) const
  {
    return Component("last_value", nullptr);
  }
  Json Print(const SumAggregationConfiguration &) const { return Component("sum", nullptr); }
  Json Print(const ExplicitBucketHistogramAggregationConfiguration &aggregation) const;
  Json Print(const Base2ExponentialBucketHistogramAggregationConfiguration &aggregation) const;
  Json Print(const MeterConfiguratorConfiguration &configurator) const
  {
    return Configurator(configurator, "meters", configurator.meters);
  }
  Json Print(const MeterConfigConfiguration &config) const;

  // Logs.
  Json Print(const LoggerProviderConfiguration &provider) const;
  Json Print(const LogRecordProcessorConfiguration &processor) const;
  Json Print(const BatchLogRecordProcessorConfiguration &processor) const
  {
    return Batch(processor);
  }
  Json Print(const SimpleLogRecordProcessorConfiguration &processor) const
  {
    return Simple(processor);
  }
  Json Print(const LogRecordExporterConfiguration &exporter) const;
  Json Print(const NwpHttpLogRecordExporterConfiguration &exporter) const { return Nwp(exporter); }
  Json Print(const NwpGrpcLogRecordExporterConfiguration &exporter) const { return Nwp(exporter); }
  Json Print(const NwpFileLogRecordExporterConfiguration &exporter) const
  {
    return NwpFile(exporter);
  }
  Json Print(const ConsoleLogRecordExporterConfiguration &) const
  {
    return Component("console", nullptr);
  }
  Json Print(const LogRecordLimitsConfiguration &limits) const { return Limits(limits); }
  Json Print(const LoggerConfiguratorConfiguration &configurator) const
  {
    return Configurator(configurator, "loggers", configurator.loggers);
  }
  Json Print(const LoggerConfigConfiguration &config) const;

private:
  // Absent records and values leave their key out.
  template <class Record>
  void PutIf(Json &out, const char *key, const std::unique_ptr<Record> &record) const
  {
    // Overload resolution on the record's static type picks the Print that writes it, which may
    // itself recurse or dispatch through a visitor.
    if (record)
    {
      out[key] = Print(*record);
    }
  }

  // Optional plain values are assigned as they are, without a Print, so Value must convert to Json
  // directly; this one is static because it needs no flags.
  template <class Value>
  static void PutIf(Json &out, const char *key, const std::optional<Value> &value)
  {
    if (value)
    {
      out[key] = *value;
    }
  }

  // Order is kept and an empty vector prints as an empty array, so list keys appear even when the
  // file had no entries.
  template <class Element>
  Json List(const std::vector<Element> &elements) const
  {
    Json list = Json::array();
    for (const Element &element : elements)
    {
      list.push_back(Print(Deref(element)));
    }
    return list;
  }

  // Attribute, span and log record limits: the same optional counts, span
  // limits with four more.
  template <class Record>
  Json Limits(const Record &limits) const
  {
    Json out = Json::object();
    PutIf(out, "attribute_value_length_limit", limits.attribute_value_length_limit);
    PutIf(out, "attribute_count_limit", limits.attribute_count_limit);
    // Only span limits have event_count_limit; when it is present the other three span-only counts
    // are read too, and each is written only if set.
    if constexpr (requires { limits.event_count_limit; })
    {
      PutIf(out, "event_count_limit", limits.event_count_limit);
      PutIf(out, "link_count_limit", limits.link_count_limit);
      PutIf(out, "event_attribute_count_limit", limits.event_attribute_count_limit);
      PutIf(out, "link_attribute_count_limit", limits.link_attribute_count_limit);
    }
    return out;
  }

  // The TLS files of both transports; gRPC can also go without TLS.
  template <class Record>
  Json Tls(const Record &tls) const
  {
    // All three file paths are written whether or not they hold text, so the printed block shows
    // every path the model carries.
    Json out         = Json::object();
    out["ca_file"]   = tls.ca_file;
    out["key_file"]  = tls.key_file;
    out["cert_file"] = tls.cert_file;
    // Only the gRPC TLS record has an insecure member; HTTP TLS output never has the key.
    if constexpr (requires { tls.insecure; })
    {
      out["insecure"] = tls.insecure;
    }
    return out;
  }

  // How a push metric exporter wants its data shaped; nothing for exporters
  // of spans and log records.
  template <class Record>
  static void PutPushPreferences(Json &out, const Record &exporter)
  {
    // Spans and log record exporters lack temporality_preference, so this writes nothing for them;
    // push metric exporters get both preference names.
    if constexpr (requires { exporter.temporality_preference; })
    {
      out["temporality_preference"]        = Name(exporter.temporality_preference);
      out["default_histogram_aggregation"] = Name(exporter.default_histogram_aggregation);
    }
  }

  // The settings of an nwp exporter over HTTP or gRPC, for any signal.
  template <class Record>
  Json Nwp(const Record &exporter) const
  {
    // Shared by every HTTP and gRPC nwp exporter; fields present in only some record types are
    // tested with if constexpr below.
    Json out        = Json::object();
    out["endpoint"] = exporter.endpoint;
    PutIf(out, "tls", exporter.tls);
    PutIf(out, "headers", exporter.headers);
    // The text list is redacted member by member, e.g. "api-key=abc" prints as
    // "api-key=<redacted>"; the structured headers above are redacted by their own Print.
    out["headers_list"] =
        show_secrets_ ? exporter.headers_list : RedactHeadersList(exporter.headers_list);
    out["compression"] = exporter.compression;
    out["timeout"]     = exporter.timeout;
    // Only exporter records with an encoding member print it.
    if constexpr (requires { exporter.encoding; })
    {
      out["encoding"] = Name(exporter.encoding);
    }
    PutPushPreferences(out, exporter);
    // The component key follows the declared type of the tls member: a unique_ptr to
    // GrpcTlsConfiguration gives "nwp_grpc", any other type gives "nwp_http".
    return Component(kNwpKey<decltype(exporter.tls)>, std::move(out));
  }

  // The transport is known from the type of the TLS settings.
  template <class Tls>
  static constexpr const char *kNwpKey =
      std::is_same_v<Tls, std::unique_ptr<GrpcTlsConfiguration>> ? "nwp_grpc" : "nwp_http";

  // File exporters print only their output stream, plus the push preferences when the record is a
  // metric exporter.
  template <class Record>
  Json NwpFile(const Record &exporter) const
  {
    Json out             = Json::object();
    out["output_stream"] = exporter.output_stream;
    PutPushPreferences(out, exporter);
    return Component("nwp_file/development", std::move(out));
  }

  // Batch processors of spans and log records share their keys; the batch
  // size has a key in format 1.1 only.
  template <class Record>
  Json Batch(const Record &processor) const
  {
    // Key order is fixed here: the delays and queue size, then the batch size when printed, then
    // the exporter.
    Json out              = Json::object();
    out["schedule_delay"] = processor.schedule_delay;
    out["export_timeout"] = processor.export_timeout;
    out["max_queue_size"] = processor.max_queue_size;
    // In format 1.0 the batch size has no key, so its value does not appear in the output at all.
    if (format_1_1_)
    {
      out["max_export_batch_size/development"] = processor.max_export_batch_size;
    }
    PutIf(out, "exporter", processor.exporter);
    return Component("batch", std::move(out));
  }

  // A simple processor has only its exporter; when that is absent it prints as {"simple": {}}.
  template <class Record>
  Json Simple(const Record &processor) const
  {
    Json out = Json::object();
    PutIf(out, "exporter", processor.exporter);
    return Component("simple", std::move(out));
  }

  // Tracer, meter and logger configurators differ in the key of their list
  // and in their config record.
  template <class Record>
  Json Configurator(const Record &configurator, const char *list_key, const auto &matchers) const
  {
    // default_config comes first, then the list under list_key, each entry holding the matcher's
    // name and its config printed by the overload for that config record.
    Json out              = Json::object();
    out["default_config"] = Print(configurator.default_config);
    Json list             = Json::array();
    for (const auto &matcher : matchers)
    {
      Json entry      = Json::object();
      entry["name"]   = matcher.name;
      entry["config"] = Print(matcher.config);
      list.push_back(std::move(entry));
    }
    out[list_key] = std::move(list);
    return out;
  }

  // What the readers of both kinds have besides their exporter.
  template <class Record>
  void PutReaderExtras(Json &out, const Record &reader) const
  {
    // producers is written even when empty; cardinality_limits is left out when the reader has
    // none.
    out["producers"] = List(reader.producers);
    PutIf(out, "cardinality_limits", reader.cardinality_limits);
  }

  // Read by Batch and the Prometheus exporter to choose between the key spellings of format 1.0
  // and 1.1.
  bool format_1_1_;
  // Read by Nwp and the headers Print to decide whether header values are printed or replaced.
  bool show_secrets_;
};

// Hands each member of a family to the Print of its own class. A class
// added to a family leaves its visitor abstract, so it cannot be forgotten
// here.
template <class Visitor>
class PrintingVisitor : public Visitor
{
public:
  // Only holds a reference: the visitor must not outlive the Printer, which Dispatch ensures by
  // keeping it local.
  explicit PrintingVisitor(const Printer &printer) : printer_(printer) {}

  // Stays null until a Visit method runs; if Accept calls none, Dispatch returns null.
  Json result;

protected:
  // The Print overload is picked by the static type of Record, so each Visit method's parameter
  // type decides which printer runs; the pointer is dereferenced without a null check.
  template <class Record>
  void Take(const Record *record)
  {
    result = printer_.Print(*record);
  }

private:
  const Printer &printer_;
};

// Builds the visitor on the stack, lets the record's Accept call the one Visit method that matches
// its class, then moves the result out.
template <class Visitor, class Family>
Json Dispatch(const Printer &printer, const Family &record)
{
  Visitor visitor(printer);
  record.Accept(&visitor);
  return std::move(visitor.result);
}

// Each override forwards its concrete record to Take; being final, none can be changed further
// down.
class AttributeValuePrinter final : public PrintingVisitor<AttributeValueConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitString(const StringAttributeValueConfiguration *m) override { Take(m); }
  void VisitInteger(const IntegerAttributeValueConfiguration *m) override { Take(m); }
  void VisitDouble(const DoubleAttributeValueConfiguration *m) override { Take(m); }
  void VisitBoolean(const BooleanAttributeValueConfiguration *m) override { Take(m); }
  void VisitStringArray(const StringArrayAttributeValueConfiguration *m) override { Take(m); }
  void VisitIntegerArray(const IntegerArrayAttributeValueConfiguration *m) override { Take(m); }
  void VisitDoubleArray(const DoubleArrayAttributeValueConfiguration *m) override { Take(m); }
  void VisitBooleanArray(const BooleanArrayAttributeValueConfiguration *m) override { Take(m); }
};

// The extension detector has name and node members, so Take reaches the template Print for
// retained values.
class ResourceDetectorPrinter final : public PrintingVisitor<ResourceDetectorConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitContainer(const ContainerResourceDetectorConfiguration *m) override { Take(m); }
  void VisitHost(const HostResourceDetectorConfiguration *m) override { Take(m); }
  void VisitProcess(const ProcessResourceDetectorConfiguration *m) override { Take(m); }
  void VisitService(const ServiceResourceDetectorConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionResourceDetectorConfiguration *m) override { Take(m); }
};

class SpanProcessorPrinter final : public PrintingVisitor<SpanProcessorConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitBatch(const BatchSpanProcessorConfiguration *m) override { Take(m); }
  void VisitSimple(const SimpleSpanProcessorConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionSpanProcessorConfiguration *m) override { Take(m); }
};

class SpanExporterPrinter final : public PrintingVisitor<SpanExporterConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitNwpHttp(const NwpHttpSpanExporterConfiguration *m) override { Take(m); }
  void VisitNwpGrpc(const NwpGrpcSpanExporterConfiguration *m) override { Take(m); }
  void VisitNwpFile(const NwpFileSpanExporterConfiguration *m) override { Take(m); }
  void VisitConsole(const ConsoleSpanExporterConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionSpanExporterConfiguration *m) override { Take(m); }
};

// The composite case recurses: its Print calls the composable sampler's Print, which dispatches
// again through ComposableSamplerPrinter.
class SamplerPrinter final : public PrintingVisitor<SamplerConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitAlwaysOff(const AlwaysOffSamplerConfiguration *m) override { Take(m); }
  void VisitAlwaysOn(const AlwaysOnSamplerConfiguration *m) override { Take(m); }
  void VisitJaegerRemote(const JaegerRemoteSamplerConfiguration *m) override { Take(m); }
  void VisitParentBased(const ParentBasedSamplerConfiguration *m) override { Take(m); }
  void VisitProbability(const ProbabilitySamplerConfiguration *m) override { Take(m); }
  void VisitTraceIdRatioBased(const TraceIdRatioBasedSamplerConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionSamplerConfiguration *m) override { Take(m); }
  void VisitComposite(const CompositeSamplerConfiguration *m) override { Take(m); }
};

class ComposableSamplerPrinter final : public PrintingVisitor<ComposableSamplerConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitComposableAlwaysOff(const ComposableAlwaysOffSamplerConfiguration *m) override
  {
    Take(m);
  }
  void VisitComposableAlwaysOn(const ComposableAlwaysOnSamplerConfiguration *m) override
  {
    Take(m);
  }
  void VisitComposableProbability(const ComposableProbabilitySamplerConfiguration *m) override
  {
    Take(m);
  }
  void VisitComposableParentThreshold(
      const ComposableParentThresholdSamplerConfiguration *m) override
  {
    Take(m);
  }
  void VisitComposableRuleBased(const ComposableRuleBasedSamplerConfiguration *m) override
  {
    Take(m);
  }
  void VisitComposableExtension(const ExtensionComposableSamplerConfiguration *m) override
  {
    Take(m);
  }
};

// Both reader kinds print their exporters through further visitors, push or pull.
class MetricReaderPrinter final : public PrintingVisitor<MetricReaderConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitPeriodic(const PeriodicMetricReaderConfiguration *m) override { Take(m); }
  void VisitPull(const PullMetricReaderConfiguration *m) override { Take(m); }
};

class PushMetricExporterPrinter final
    : public PrintingVisitor<PushMetricExporterConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitNwpHttp(const NwpHttpPushMetricExporterConfiguration *m) override { Take(m); }
  void VisitNwpGrpc(const NwpGrpcPushMetricExporterConfiguration *m) override { Take(m); }
  void VisitNwpFile(const NwpFilePushMetricExporterConfiguration *m) override { Take(m); }
  void VisitConsole(const ConsolePushMetricExporterConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionPushMetricExporterConfiguration *m) override { Take(m); }
};

class PullMetricExporterPrinter final
    : public PrintingVisitor<PullMetricExporterConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitPrometheus(const PrometheusPullMetricExporterConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionPullMetricExporterConfiguration *m) override { Take(m); }
};

class MetricProducerPrinter final : public PrintingVisitor<MetricProducerConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitOpenCensus(const OpenCensusMetricProducerConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionMetricProducerConfiguration *m) override { Take(m); }
};

// The two histogram kinds have settings; the other four print as their key over null.
class AggregationPrinter final : public PrintingVisitor<AggregationConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitBase2ExponentialBucketHistogram(
      const Base2ExponentialBucketHistogramAggregationConfiguration *m) override
  {
    Take(m);
  }
  void VisitDefault(const DefaultAggregationConfiguration *m) override { Take(m); }
  void VisitDrop(const DropAggregationConfiguration *m) override { Take(m); }
  void VisitExplicitBucketHistogram(
      const ExplicitBucketHistogramAggregationConfiguration *m) override
  {
    Take(m);
  }
  void VisitLastValue(const LastValueAggregationConfiguration *m) override { Take(m); }
  void VisitSum(const SumAggregationConfiguration *m) override { Take(m); }
};

class LogRecordProcessorPrinter final
    : public PrintingVisitor<LogRecordProcessorConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitBatch(const BatchLogRecordProcessorConfiguration *m) override { Take(m); }
  void VisitSimple(const SimpleLogRecordProcessorConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionLogRecordProcessorConfiguration *m) override { Take(m); }
};

class LogRecordExporterPrinter final : public PrintingVisitor<LogRecordExporterConfigurationVisitor>
{
public:
  using PrintingVisitor::PrintingVisitor;
  void VisitNwpHttp(const NwpHttpLogRecordExporterConfiguration *m) override { Take(m); }
  void VisitNwpGrpc(const NwpGrpcLogRecordExporterConfiguration *m) override { Take(m); }
  void VisitNwpFile(const NwpFileLogRecordExporterConfiguration *m) override { Take(m); }
  void VisitConsole(const ConsoleLogRecordExporterConfiguration *m) override { Take(m); }
  void VisitExtension(const ExtensionLogRecordExporterConfiguration *m) override { Take(m); }
};

// --- Root and shared records -------------------------------------------------

Json Printer::Print(const Configuration &model) const
{
  // ordered_json keeps insertion order, so the keys come out in the order written here;
  // file_format, disabled and log_level are written for every model, the rest only when present.
  Json out           = Json::object();
  out["file_format"] = model.file_format;
  out["disabled"]    = model.disabled;
  out["log_level"]   = Name(model.log_level);
  PutIf(out, "attribute_limits", model.attribute_limits);
  PutIf(out, "resource", model.resource);
  PutIf(out, "propagator", model.propagator);
  PutIf(out, "tracer_provider", model.tracer_provider);
  PutIf(out, "meter_provider", model.meter_provider);
  PutIf(out, "logger_provider", model.logger_provider);
  PutIf(out, "distribution", model.distribution);
  return out;
}

// schema_url and attributes_list are written even when empty; detection appears under its
// development key.
Json Printer::Print(const ResourceConfiguration &resource) const
{
  Json out               = Json::object();
  out["schema_url"]      = resource.schema_url;
  out["attributes_list"] = resource.attributes_list;
  PutIf(out, "attributes", resource.attributes);
  PutIf(out, "detection/development", resource.detection);
  return out;
}

Json Printer::Print(const AttributesConfiguration &attributes) const
{
  // One entry per kv_map member in its iteration order; the result is a list, not a map, matching
  // the way a file lists attributes.
  Json list = Json::array();
  for (const auto &[name, value] : attributes.kv_map)
  {
    Json attribute    = Json::object();
    attribute["name"] = name;
    // update merges the typed value's "value" and "type" keys into the entry, e.g. a string "x"
    // named "a" gives {"name":"a","value":"x","type":"string"}; an entry with no value keeps only
    // its name.
    if (value)
    {
      attribute.update(Print(*value));
    }
    list.push_back(std::move(attribute));
  }
  return list;
}

Json Printer::Print(const AttributeValueConfiguration &value) const
{
  return Dispatch<AttributeValuePrinter>(*this, value);
}

Json Printer::Print(const ResourceDetectionConfiguration &detection) const
{
  Json out = Json::object();
  PutIf(out, "attributes", detection.attributes);
  // Detectors go through List and then the ResourceDetectorPrinter dispatch, one single-key object
  // each.
  out["detectors"] = List(detection.detectors);
  return out;
}

Json Printer::Print(const ResourceDetectorConfiguration &detector) const
{
  return Dispatch<ResourceDetectorPrinter>(*this, detector);
}

Json Printer::Print(const PropagatorConfiguration &propagator) const
{
  // Each propagator name becomes a key over null, e.g. "baggage" gives {"baggage": null}, the form
  // a file uses to select it.
  Json composite = Json::array();
  for (const std::string &name : propagator.composite)
  {
    composite.push_back(Component(name, nullptr));
  }
  Json out              = Json::object();
  out["composite"]      = std::move(composite);
  // The comma-separated form is copied as written.
  out["composite_list"] = propagator.composite_list;
  return out;
}

Json Printer::Print(const IncludeExcludeConfiguration &filter) const
{
  Json out = Json::object();
  PutIf(out, "included", filter.included);
  PutIf(out, "excluded", filter.excluded);
  return out;
}

Json Printer::Print(const HeadersConfiguration &headers) const
{
  Json list = Json::array();
  for (const auto &[name, value] : headers.kv_map)
  {
    Json header     = Json::object();
    header["name"]  = name;
    // Names are always printed; values only when show_secrets_ is set.
    header["value"] = show_secrets_ ? Json(value) : Json(kRedacted);
    list.push_back(std::move(header));
  }
  return list;
}

Json Printer::Print(const DistributionConfiguration &distribution) const
{
  Json out = Json::object();
  for (const auto &entry : distribution.entries)
  {
    // Each entry prints as a one-key object and update merges it in, so a later entry with the
    // same name replaces an earlier one.
    out.update(Print(*entry));
  }
  return out;
}

// --- Tracing -----------------------------------------------------------------

Json Printer::Print(const TracerProviderConfiguration &provider) const
{
  Json out          = Json::object();
  // processors is written even when there are none.
  out["processors"] = List(provider.processors);
  PutIf(out, "limits", provider.limits);
  PutIf(out, "sampler", provider.sampler);
  // The configurator's key carries the development suffix in every format.
  PutIf(out, "tracer_configurator/development", provider.tracer_configurator);
  return out;
}

Json Printer::Print(const SpanProcessorConfiguration &processor) const
{
  return Dispatch<SpanProcessorPrinter>(*this, processor);
}

Json Printer::Print(const SpanExporterConfiguration &exporter) const
{
  return Dispatch<SpanExporterPrinter>(*this, exporter);
}

Json Printer::Print(const TracerConfigConfiguration &config) const
{
  Json out       = Json::object();
  out["enabled"] = config.enabled;
  return out;
}

Json Printer::Print(const SamplerConfiguration &sampler) const
{
  return Dispatch<SamplerPrinter>(*this, sampler);
}

// The initial sampler recurses through the sampler dispatch and is left out when absent.
Json Printer::Print(const JaegerRemoteSamplerConfiguration &sampler) const
{
  Json out        = Json::object();
  out["endpoint"] = sampler.endpoint;
  out["interval"] = sampler.interval;
  PutIf(out, "initial_sampler", sampler.initial_sampler);
  return Component("jaeger_remote", std::move(out));
}

Json Printer::Print(const ParentBasedSamplerConfiguration &sampler) const
{
  // Each of the five delegate samplers is optional and left out when absent.
  Json out = Json::object();
  PutIf(out, "root", sampler.root);
  PutIf(out, "remote_parent_sampled", sampler.remote_parent_sampled);
  PutIf(out, "remote_parent_not_sampled", sampler.remote_parent_not_sampled);
  PutIf(out, "local_parent_sampled", sampler.local_parent_sampled);
  PutIf(out, "local_parent_not_sampled", sampler.local_parent_not_sampled);
  return Component("parent_based", std::move(out));
}

Json Printer::Print(const ComposableSamplerConfiguration &sampler) const
{
  return Dispatch<ComposableSamplerPrinter>(*this, sampler);
}

Json Printer::Print(const ComposableParentThresholdSamplerConfiguration &sampler) const
{
  Json out = Json::object();
  PutIf(out, "root", sampler.root);
  return Component("parent_threshold", std::move(out));
}

Json Printer::Print(const ComposableRuleBasedSamplerRuleConfiguration &rule) const
{
  Json out = Json::object();
  PutIf(out, "attribute_values", rule.attribute_values);
  PutIf(out, "attribute_patterns", rule.attribute_patterns);
  // Only set flags are listed, in the order none, remote, local; e.g. remote and local set gives
  // ["remote","local"], and none set gives [].
  out["parent"] = SetFlags(
      {{"none", rule.parent.none}, {"remote", rule.parent.remote}, {"local", rule.parent.local}});
  // Span kinds follow the same rule in the order internal, server, client, producer, consumer.
  out["span_kinds"] = SetFlags({{"internal", rule.span_kinds.internal},
                                {"server", rule.span_kinds.server},
                                {"client", rule.span_kinds.client},
                                {"producer", rule.span_kinds.producer},
                                {"consumer", rule.span_kinds.consumer}});
  // The rule's sampler prints through the composable sampler dispatch.
  PutIf(out, "sampler", rule.sampler);
  return out;
}

Json Printer::Print(const ComposableRuleBasedSamplerRuleAttributeValuesConfiguration &values) const
{
  // The key and its list of matching values are copied as they are.
  Json out      = Json::object();
  out["key"]    = values.key;
  out["values"] = values.values;
  return out;
}

Json Printer::Print(
    const ComposableRuleBasedSamplerRuleAttributePatternsConfiguration &patterns) const
{
  // Both pattern lists are written even when empty.
  Json out        = Json::object();
  out["key"]      = patterns.key;
  out["included"] = patterns.included;
  out["excluded"] = patterns.excluded;
  return out;
}

// --- Metrics -----------------------------------------------------------------

Json Printer::Print(const MeterProviderConfiguration &provider) const
{
  // readers and views are written even when empty; the exemplar filter prints by its enumeration
  // name.
  Json out               = Json::object();
  out["readers"]         = List(provider.readers);
  out["views"]           = List(provider.views);
  out["exemplar_filter"] = Name(provider.exemplar_filter);
  PutIf(out, "meter_configurator/development", provider.meter_configurator);
  return out;
}

Json Printer::Print(const MetricReaderConfiguration &reader) const
{
  return Dispatch<MetricReaderPrinter>(*this, reader);
}

Json Printer::Print(const PeriodicMetricReaderConfiguration &reader) const
{
  Json out        = Json::object();
  // interval and timeout are written as the model holds them, followed by the exporter when
  // present and the shared reader extras.
  out["interval"] = reader.interval;
  out["timeout"]  = reader.timeout;
  PutIf(out, "exporter", reader.exporter);
  PutReaderExtras(out, reader);
  return Component("periodic", std::move(out));
}

Json Printer::Print(const PullMetricReaderConfiguration &reader) const
{
  // A pull reader has no interval; its exporter goes through the pull exporter dispatch.
  Json out = Json::object();
  PutIf(out, "exporter", reader.exporter);
  PutReaderExtras(out, reader);
  return Component("pull", std::move(out));
}

Json Printer::Print(const CardinalityLimitsConfiguration &limits) const
{
  Json out                          = Json::object();
  // The model's default_limit field appears under the file's key "default".
  out["default"]                    = limits.default_limit;
  out["counter"]                    = limits.counter;
  out["gauge"]                      = limits.gauge;
  out["histogram"]                  = limits.histogram;
  out["observable_counter"]         = limits.observable_counter;
  out["observable_gauge"]           = limits.observable_gauge;
  out["observable_up_down_counter"] = limits.observable_up_down_counter;
  out["up_down_counter"]            = limits.up_down_counter;
  return out;
}

Json Printer::Print(const PushMetricExporterConfiguration &exporter) const
{
  return Dispatch<PushMetricExporterPrinter>(*this, exporter);
}

Json Printer::Print(const ConsolePushMetricExporterConfiguration &exporter) const
{
  // A console metric exporter prints only its push preferences.
  Json out = Json::object();
  PutPushPreferences(out, exporter);
  return Component("console", std::move(out));
}

Json Printer::Print(const PullMetricExporterConfiguration &exporter) const
{
  return Dispatch<PullMetricExporterPrinter>(*this, exporter);
}

Json Printer::Print(const PrometheusPullMetricExporterConfiguration &exporter) const
{
  Json out    = Json::object();
  // host and port are written in both formats; the switches and labels that follow differ by
  // format.
  out["host"] = exporter.host;
  out["port"] = exporter.port;
  // Format 1.1 names the switches positively and gives the target switch a development suffix.
  if (format_1_1_)
  {
    out["scope_info_enabled"]              = exporter.scope_info_enabled;
    out["target_info_enabled/development"] = exporter.target_info_enabled;
    PutIf(out, "resource_constant_labels", exporter.resource_constant_labels);
  }
  else
  {
    // Format 1.0 spells the two switches negatively.
    out["without_scope_info"]  = !exporter.scope_info_enabled;
    out["without_target_info"] = !exporter.target_info_enabled;
    // Present in both formats under different keys, and left out in both when absent.
    PutIf(out, "with_resource_constant_labels", exporter.resource_constant_labels);
  }
  // The translation strategy has the same key in both formats.
  out["translation_strategy"] = Name(exporter.translation_strategy);
  return Component("prometheus/development", std::move(out));
}

Json Printer::Print(const MetricProducerConfiguration &producer) const
{
  return Dispatch<MetricProducerPrinter>(*this, producer);
}

Json Printer::Print(const ViewConfiguration &view) const
{
  Json out = Json::object();
  // Selector and stream are each left out when absent.
  PutIf(out, "selector", view.selector);
  PutIf(out, "stream", view.stream);
  return out;
}

Json Printer::Print(const ViewSelectorConfiguration &selector) const
{
  Json out                = Json::object();
  // The instrument type prints by its enumeration name; the string fields are copied as written,
  // empty ones included.
  out["instrument_name"]  = selector.instrument_name;
  out["instrument_type"]  = Name(selector.instrument_type);
  out["unit"]             = selector.unit;
  out["meter_name"]       = selector.meter_name;
  out["meter_version"]    = selector.meter_version;
  out["meter_schema_url"] = selector.meter_schema_url;
  return out;
}

Json Printer::Print(const ViewStreamConfiguration &stream) const
{
  Json out           = Json::object();
  out["name"]        = stream.name;
  out["description"] = stream.description;
  PutIf(out, "aggregation", stream.aggregation);
  // The cardinality limit is written as the model holds it, between the optional aggregation and
  // the optional attribute keys.
  out["aggregation_cardinality_limit"] = stream.aggregation_cardinality_limit;
  PutIf(out, "attribute_keys", stream.attribute_keys);
  return out;
}

Json Printer::Print(const AggregationConfiguration &aggregation) const
{
  return Dispatch<AggregationPrinter>(*this, aggregation);
}

Json Printer::Print(const ExplicitBucketHistogramAggregationConfiguration &aggregation) const
{
  Json out              = Json::object();
  // Boundaries pass through Numbers so infinite bounds print as text.
  out["boundaries"]     = Numbers(aggregation.boundaries);
  out["record_min_max"] = aggregation.record_min_max;
  return Component("explicit_bucket_histogram", std::move(out));
}

Json Printer::Print(
    const Base2ExponentialBucketHistogramAggregationConfiguration &aggregation) const
{
  Json out              = Json::object();
  // Scale and size are written as stored, with record_min_max after them.
  out["max_scale"]      = aggregation.max_scale;
  out["max_size"]       = aggregation.max_size;
  out["record_min_max"] = aggregation.record_min_max;
  return Component("base2_exponential_bucket_histogram", std::move(out));
}

Json Printer::Print(const MeterConfigConfiguration &config) const
{
  Json out       = Json::object();
  out["enabled"] = config.enabled;
  return out;
}

// --- Logs --------------------------------------------------------------------

Json Printer::Print(const LoggerProviderConfiguration &provider) const
{
  Json out          = Json::object();
  // processors is written even when empty; limits and configurator only when present.
  out["processors"] = List(provider.processors);
  PutIf(out, "limits", provider.limits);
  PutIf(out, "logger_configurator/development", provider.logger_configurator);
  return out;
}

Json Printer::Print(const LogRecordProcessorConfiguration &processor) const
{
  return Dispatch<LogRecordProcessorPrinter>(*this, processor);
}

Json Printer::Print(const LogRecordExporterConfiguration &exporter) const
{
  return Dispatch<LogRecordExporterPrinter>(*this, exporter);
}

Json Printer::Print(const LoggerConfigConfiguration &config) const
{
  // The minimum severity prints by its enumeration name.
  Json out                = Json::object();
  out["enabled"]          = config.enabled;
  out["minimum_severity"] = Name(config.minimum_severity);
  out["trace_based"]      = config.trace_based;
  return out;
}

// Format 1.1 and later minors renamed some keys; the model's file_format was
// accepted by the parser, so it starts with "1.<minor>".
bool IsFormat11OrLater(const std::string &file_format)
{
  int major = 0;
  int minor = 0;
  // sscanf must convert both numbers: "1.1" and "1.10" give true, "1.0" gives false, "2.0" fails
  // the major test, and "1" converts only one number and gives false.
  return std::sscanf(file_format.c_str(), "%d.%d", &major, &minor) == 2 && major == 1 && minor > 0;
}
}  // namespace

// The format is taken from the model's own file_format, so the output uses the key spellings of
// the format the file declared; a fresh Printer is made for each call.
nlohmann::ordered_json ConfigurationToJson(const Configuration &model, bool show_secrets)
{
  return Printer(IsFormat11OrLater(model.file_format), show_secrets).Print(model);
}
}  // namespace nerivant::tools
