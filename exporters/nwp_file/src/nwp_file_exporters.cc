/*
 * Turns SDK spans, metric data and log records into one compact JSON object per Export call and
 * writes it as a single line to an OutputStream. All three exporters route Export through
 * ExportGuarded, which builds the JSON inside a try block and hands it to WriteBatch; WriteBatch
 * refuses once the exporter's shutdown flag is set. Spans and log records are first filtered to
 * the exporter's own data type by Records and then grouped by resource and scope in
 * detail::BatchJson, while metrics arrive already grouped. ForceFlush and Shutdown both flush the
 * stream, and only the first Shutdown returns true. The Register functions install builders that
 * open the stream, or only check its form in a dry run, and construct the exporter on it.
 */
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/exporters/nwp_file/nwp_file_exporter.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/metrics_builder_utils.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_configuration.h"
#include "nerivant/sdk/logs/log_record_data.h"
#include "nerivant/sdk/trace/span_data.h"
#include "nwp_json.h"

namespace nerivant::inline v1::exporter::nwp_file
{
namespace
{
using detail::Json;
using sdk::common::ExportResult;

// The batch as one line. Invalid UTF-8 in a string is replaced, not thrown.
ExportResult WriteBatch(OutputStream &output, const std::atomic<bool> &shutdown, const Json &batch)
{
  // The acquire load pairs with the acq_rel exchange in FinalFlush, so once Shutdown has returned,
  // a later batch is rejected here and nothing is written.
  if (shutdown.load(std::memory_order_acquire))
    return ExportResult::kFailure;
  // An indent of -1 gives compact output with no line breaks, and line breaks inside strings are
  // escaped, so a whole batch stays on one line. ensure_ascii false writes non-ASCII text as raw
  // UTF-8. The stream result is false only when its write loop failed.
  return output.WriteLine(batch.dump(-1, ' ', false, Json::error_handler_t::replace))
             ? ExportResult::kSuccess
             : ExportResult::kFailure;
}

// What every exporter's Export does around its own JSON: nothing escapes.
template <class MakeJson>
ExportResult ExportGuarded(OutputStream &output,
                           const std::atomic<bool> &shutdown,
                           MakeJson make_json) noexcept
{
  // make_json runs inside the try, so exceptions thrown while building the JSON are caught here as
  // well as those from dumping it; the function is noexcept, so a std::exception that escaped
  // would terminate the process.
  try
  {
    return WriteBatch(output, shutdown, make_json());
  }
  catch (const std::exception &e)
  {
    // Only the log line records a failed build; the stream's failure counter counts write errors
    // alone, so it does not change here.
    NRVT_LOG_ERROR("[NwpFile Exporter] export to " << output.Name() << " failed: " << e.what());
    return ExportResult::kFailure;
  }
}

// Flushes on every call, repeated ones included. The return value tells whether this call was the
// one that set the flag.
bool FinalFlush(OutputStream &output, std::atomic<bool> &shutdown)
{
  output.Flush();
  // exchange sets the flag and reads its old value in one atomic step, so when two Shutdown calls
  // race, only one of them sees false and returns true.
  return !shutdown.exchange(true, std::memory_order_acq_rel);
}

// An id as hex; an invalid (all zero) id as "".
template <class Id>
std::string IdHex(const Id &id)
{
  // A record with no span or trace id therefore writes "" instead of a hex string; the test's
  // empty log record shows this for trace_id and span_id.
  return id.IsValid() ? id.ToHex() : std::string();
}

// Events and links keep the order the span holds them in. Each gets its own attributes and
// dropped-attribute count, and the end time is derived from the start rather than read from the
// span.
Json SpanJson(const sdk::trace::SpanData &span)
{
  const auto &context = span.GetSpanContext();
  Json events         = Json::array();
  for (const auto &event : span.GetEvents())
  {
    events.push_back(Json{{"name", event.name},
                          {"time_unix_nano", detail::UnixNanos(event.timestamp)},
                          {"attributes", detail::AttributesJson(event.attributes)},
                          {"dropped_attributes_count", event.dropped_attributes_count}});
  }
  Json links = Json::array();
  for (const auto &link : span.GetLinks())
  {
    links.push_back(Json{{"trace_id", IdHex(link.span_context.trace_id())},
                         {"span_id", IdHex(link.span_context.span_id())},
                         {"trace_flags", link.span_context.trace_flags().flags()},
                         {"trace_state", link.span_context.trace_state()->ToHeader()},
                         {"attributes", detail::AttributesJson(link.attributes)},
                         {"dropped_attributes_count", link.dropped_attributes_count}});
  }
  // The start is computed once because the end is derived from it: end = start + the duration's
  // count in nanoseconds, e.g. 1700000000123456789 + 1500 = 1700000000123458289.
  const auto start = detail::UnixNanos(span.GetStartTime());
  // Json is ordered_json, so the keys reach the file in exactly this order.
  return Json{{"trace_id", IdHex(context.trace_id())},
              {"span_id", IdHex(context.span_id())},
              {"parent_span_id", IdHex(span.GetParentSpanId())},
              {"trace_flags", context.trace_flags().flags()},
              {"trace_state", context.trace_state()->ToHeader()},
              {"name", span.GetName()},
              {"kind", nerivant::trace::SpanKindName(span.GetSpanKind())},
              {"start_time_unix_nano", start},
              {"end_time_unix_nano", start + span.GetDuration().count()},
              {"attributes", detail::AttributesJson(span.GetAttributes())},
              {"dropped_attributes_count", span.GetDroppedAttributesCount()},
              {"events", std::move(events)},
              {"dropped_events_count", span.GetDroppedEventsCount()},
              {"links", std::move(links)},
              {"dropped_links_count", span.GetDroppedLinksCount()},
              {"status", Json{{"code", nerivant::trace::StatusCodeName(span.GetStatus())},
                              {"message", span.GetStatusDescription()}}}};
}

Json LogRecordJson(const sdk::logs::LogRecordData &record)
{
  // The body pointer is null when no body was set; it is then written as JSON null, as the test's
  // empty record expects.
  const auto *body = record.GetBody();
  return Json{{"time_unix_nano", detail::UnixNanos(record.GetTimestamp())},
              {"observed_time_unix_nano", detail::UnixNanos(record.GetObservedTimestamp())},
              {"severity_number", static_cast<int>(record.GetSeverity())},
              {"severity_text", std::string(record.GetSeverityText())},
              {"event_name", record.GetEventName()},
              {"body", body != nullptr ? detail::ValueJson(*body) : Json()},
              {"attributes", detail::AttributesJson(record.GetAttributes())},
              {"dropped_attributes_count", record.GetDroppedAttributesCount()},
              {"trace_id", IdHex(record.GetTraceId())},
              {"span_id", IdHex(record.GetSpanId())},
              {"trace_flags", record.GetTraceFlags().flags()}};
}

// The records of a batch that are of the exporter's own kind (MakeRecordable
// hands out only those; anything else is skipped).
template <class Data, class Recordable>
std::vector<const Data *> Records(const nostd::span<std::unique_ptr<Recordable>> &batch)
{
  // Reserving batch.size() is an upper bound: recordables of another type are dropped by the cast
  // below.
  std::vector<const Data *> records;
  records.reserve(batch.size());
  for (const auto &recordable : batch)
  {
    // A recordable of a foreign type casts to nullptr and is skipped without a log line. A batch
    // with no matching records still produces a line, holding an empty resource array.
    if (const auto *data = dynamic_cast<const Data *>(recordable.get()))
      records.push_back(data);
  }
  return records;
}

// kUnspecified breaks out to the fallback, which also catches any value outside the three listed
// enumerators.
const char *TemporalityName(sdk::metrics::AggregationTemporality temporality)
{
  switch (temporality)
  {
    case sdk::metrics::AggregationTemporality::kDelta:
      return "delta";
    case sdk::metrics::AggregationTemporality::kCumulative:
      return "cumulative";
    case sdk::metrics::AggregationTemporality::kUnspecified:
      break;
  }
  return "unspecified";
}

// The visit yields whichever alternative the variant holds, so an int64 sum of 5 is written as 5
// and a double 2.5 as 2.5.
Json NumberJson(const sdk::metrics::ValueType &value)
{
  return nostd::visit([](auto v) { return Json(v); }, value);
}

// Empty buckets still write both keys; the test's unset negative buckets produce offset 0 and
// counts [].
Json BucketsJson(const sdk::metrics::ExponentialHistogramBuckets &buckets)
{
  return Json{{"offset", buckets.offset}, {"counts", buckets.counts}};
}

// The point's own key ("sum", "gauge", "histogram", "exponential_histogram",
// "drop") and its fields.
std::pair<const char *, Json> PointJson(const sdk::metrics::PointType &point)
{
  using namespace sdk::metrics;
  // Each alternative is tested in turn. Any alternative not matched, such as DropPointData in the
  // test, ends at the "drop" fallback with an empty object.
  if (nostd::holds_alternative<SumPointData>(point))
  {
    const auto &sum = nostd::get<SumPointData>(point);
    return {"sum", Json{{"value", NumberJson(sum.value)}, {"is_monotonic", sum.is_monotonic}}};
  }
  if (nostd::holds_alternative<LastValuePointData>(point))
  {
    const auto &last = nostd::get<LastValuePointData>(point);
    // When is_lastvalue_valid is false, the gauge value is written as null instead of whatever
    // value the point holds.
    return {"gauge", Json{{"value", last.is_lastvalue_valid ? NumberJson(last.value) : Json()},
                          {"time_unix_nano", detail::UnixNanos(last.sample_time)}}};
  }
  if (nostd::holds_alternative<HistogramPointData>(point))
  {
    const auto &h = nostd::get<HistogramPointData>(point);
    // The histogram's sum, min and max are variants and go through NumberJson; the exponential
    // histogram below writes its plain fields directly.
    Json json{{"count", h.count},
              {"sum", NumberJson(h.sum)},
              {"boundaries", h.boundaries},
              {"counts", h.counts},
              {"record_min_max", h.record_min_max}};
    // min and max are added only when they were recorded and at least one value was counted. The
    // test histogram with count 3 and the default record_min_max writes min 0 and max 7.
    if (h.record_min_max && h.count > 0)
    {
      json["min"] = NumberJson(h.min);
      json["max"] = NumberJson(h.max);
    }
    return {"histogram", std::move(json)};
  }
  if (nostd::holds_alternative<Base2ExponentialHistogramPointData>(point))
  {
    const auto &h = nostd::get<Base2ExponentialHistogramPointData>(point);
    Json json{{"count", h.count},
              {"sum", h.sum},
              {"scale", h.scale},
              {"max_buckets", h.max_buckets},
              {"zero_threshold", h.zero_threshold},
              {"zero_count", h.zero_count},
              {"positive", BucketsJson(h.positive_buckets)},
              {"negative", BucketsJson(h.negative_buckets)},
              {"record_min_max", h.record_min_max}};
    // The test's exponential point has count 2 but record_min_max false, so its line has no min or
    // max keys.
    if (h.record_min_max && h.count > 0)
    {
      json["min"] = h.min;
      json["max"] = h.max;
    }
    return {"exponential_histogram", std::move(json)};
  }
  return {"drop", Json::object()};
}

Json MetricJson(const sdk::metrics::MetricData &metric)
{
  const auto &descriptor = metric.instrument_descriptor;
  Json points            = Json::array();
  for (const auto &point : metric.point_data_attributes)
  {
    // The key depends on the point type, so each point object holds attributes plus exactly one
    // type key, such as "sum" or "gauge".
    auto [key, data] = PointJson(point.point_data);
    points.push_back(
        Json{{"attributes", detail::AttributesJson(point.attributes)}, {key, std::move(data)}});
  }
  // Any value type other than kInt64 is written as "double".
  return Json{
      {"name", descriptor.name},
      {"description", descriptor.description},
      {"unit", descriptor.unit},
      {"instrument_type", sdk::metrics::InstrumentTypeName(descriptor.type)},
      {"value_type",
       descriptor.value_type == sdk::metrics::InstrumentValueType::kInt64 ? "int64" : "double"},
      {"temporality", TemporalityName(metric.aggregation_temporality)},
      {"start_time_unix_nano", detail::UnixNanos(metric.start_time)},
      {"end_time_unix_nano", detail::UnixNanos(metric.end_time)},
      {"points", std::move(points)}};
}

// A ResourceMetrics holds one resource, so resource_metrics always has exactly one element. Scopes
// and metrics keep their given order and are not regrouped, unlike spans and log records.
Json ResourceMetricsJson(const sdk::metrics::ResourceMetrics &data)
{
  Json scopes = Json::array();
  for (const auto &scope : data.scope_metrics)
  {
    Json metrics = Json::array();
    for (const auto &metric : scope.metric_data)
      metrics.push_back(MetricJson(metric));
    scopes.push_back(
        Json{{"scope", detail::ScopeJson(scope.scope)}, {"metrics", std::move(metrics)}});
  }
  return Json{
      {"resource_metrics", Json::array({Json{{"resource", detail::ResourceJson(data.resource)},
                                             {"scope_metrics", std::move(scopes)}}})}};
}

// The builder of one signal's slot: opens (or, in a dry build, only checks)
// the entry's output_stream and makes the exporter on it.
template <class Interface, class Model, class Product, class Make>
class Builder final : public Interface
{
public:
  Builder(const sdk::configuration::Registry *registry, Make make)
      : registry_(registry), make_(std::move(make))
  {
  }
  // Build runs the check at each call, so a build mode set on the registry after registration
  // still applies. In a dry run, Discard checks the output_stream form and returns a stream that
  // writes nowhere. Otherwise Open creates or reuses the file. Both throw UnsupportedException for
  // a bad form, and Open also throws for a file it cannot open; the exception reaches the caller
  // of Build.
  std::unique_ptr<Product> Build(const Model *model) const override
  {
    OutputStream output = registry_->IsDryRun() ? OutputStream::Discard(model->output_stream)
                                                : OutputStream::Open(model->output_stream);
    // make_ receives the whole model, not just the stream, so the metric builder can read its
    // temporality and histogram settings.
    return make_(std::move(output), *model);
  }

private:
  // Not owned. It must stay valid for as long as the builder can be asked to Build.
  const sdk::configuration::Registry *registry_;
  Make make_;
};

// Make is deduced from the lambda argument, while the other three types are given explicitly; the
// builder is returned as the Interface the registry stores.
template <class Interface, class Model, class Product, class Make>
std::unique_ptr<Interface> MakeBuilder(const sdk::configuration::Registry *registry, Make make)
{
  return std::make_unique<Builder<Interface, Model, Product, Make>>(registry, std::move(make));
}
}  // namespace

NwpFileSpanExporter::NwpFileSpanExporter(OutputStream output) : output_(std::move(output)) {}

// Records keeps only recordables whose dynamic type is SpanData, so this is the type the exporter
// can write.
std::unique_ptr<sdk::trace::Recordable> NwpFileSpanExporter::MakeRecordable() noexcept
{
  return std::make_unique<sdk::trace::SpanData>();
}

// The lambda captures the batch by reference; it is only called synchronously inside
// ExportGuarded, while the span is still valid.
ExportResult NwpFileSpanExporter::Export(
    const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept
{
  return ExportGuarded(output_, shutdown_,
                       [&spans]
                       {
                         return detail::BatchJson(Records<sdk::trace::SpanData>(spans),
                                                  "resource_spans", "scope_spans", "spans",
                                                  SpanJson);
                       });
}

// The stream is flushed even after shutdown, but the result is then false. A failed sync is
// counted by the stream and does not change the return value.
bool NwpFileSpanExporter::ForceFlush(Timeout) noexcept
{
  output_.Flush();
  return !shutdown_.load(std::memory_order_acquire);
}

// The timeout is unused; the flush is done synchronously.
bool NwpFileSpanExporter::Shutdown(Timeout) noexcept
{
  return FinalFlush(output_, shutdown_);
}

// The preferences are kept by the base class, which reports them to the metric reader.
NwpFileMetricExporter::NwpFileMetricExporter(OutputStream output,
                                             sdk::metrics::MetricExporterPreferences preferences)
    : PreferencesPushMetricExporter(preferences), output_(std::move(output))
{
}

// The ResourceMetrics is serialized as it arrives, with no filtering step, since metric data has
// no recordable type to check.
ExportResult NwpFileMetricExporter::Export(const sdk::metrics::ResourceMetrics &data) noexcept
{
  return ExportGuarded(output_, shutdown_, [&data] { return ResourceMetricsJson(data); });
}

bool NwpFileMetricExporter::ForceFlush(Timeout) noexcept
{
  output_.Flush();
  return !shutdown_.load(std::memory_order_acquire);
}

bool NwpFileMetricExporter::Shutdown(Timeout) noexcept
{
  return FinalFlush(output_, shutdown_);
}

NwpFileLogRecordExporter::NwpFileLogRecordExporter(OutputStream output) : output_(std::move(output))
{
}

// Matched by the dynamic_cast in Records, as with spans.
std::unique_ptr<sdk::logs::Recordable> NwpFileLogRecordExporter::MakeRecordable() noexcept
{
  return std::make_unique<sdk::logs::LogRecordData>();
}

ExportResult NwpFileLogRecordExporter::Export(
    const nostd::span<std::unique_ptr<sdk::logs::Recordable>> &records) noexcept
{
  return ExportGuarded(output_, shutdown_,
                       [&records]
                       {
                         return detail::BatchJson(Records<sdk::logs::LogRecordData>(records),
                                                  "resource_logs", "scope_logs", "log_records",
                                                  LogRecordJson);
                       });
}

// Same contract as the span exporter: flush, then report false once shut down.
bool NwpFileLogRecordExporter::ForceFlush(Timeout) noexcept
{
  output_.Flush();
  return !shutdown_.load(std::memory_order_acquire);
}

bool NwpFileLogRecordExporter::Shutdown(Timeout) noexcept
{
  return FinalFlush(output_, shutdown_);
}

// The configuration passed to the lambda is unused: Builder::Build has already used its
// output_stream to open the stream.
void RegisterNwpFileSpanExporterBuilder(sdk::configuration::Registry *registry)
{
  using namespace sdk::configuration;
  registry->SetNwpFileSpanBuilder(
      MakeBuilder<NwpFileSpanExporterBuilder, NwpFileSpanExporterConfiguration,
                  sdk::trace::SpanExporter>(
          registry, [](OutputStream output, const NwpFileSpanExporterConfiguration &)
          { return std::make_unique<NwpFileSpanExporter>(std::move(output)); }));
}

void RegisterNwpFilePushMetricExporterBuilder(sdk::configuration::Registry *registry)
{
  using namespace sdk::configuration;
  registry->SetNwpFilePushMetricExporterBuilder(
      MakeBuilder<NwpFilePushMetricExporterBuilder, NwpFilePushMetricExporterConfiguration,
                  sdk::metrics::PushMetricExporter>(
          registry,
          [](OutputStream output, const NwpFilePushMetricExporterConfiguration &model)
          {
            // The model's temporality preference and default histogram aggregation become the
            // exporter's preferences.
            return std::make_unique<NwpFileMetricExporter>(
                std::move(output),
                MetricsBuilderUtils::CreateExporterPreferences(
                    model.temporality_preference, model.default_histogram_aggregation));
          }));
}

void RegisterNwpFileLogRecordExporterBuilder(sdk::configuration::Registry *registry)
{
  using namespace sdk::configuration;
  // Same shape as the span builder, producing a log record exporter on the opened stream.
  registry->SetNwpFileLogRecordBuilder(
      MakeBuilder<NwpFileLogRecordExporterBuilder, NwpFileLogRecordExporterConfiguration,
                  sdk::logs::LogRecordExporter>(
          registry, [](OutputStream output, const NwpFileLogRecordExporterConfiguration &)
          { return std::make_unique<NwpFileLogRecordExporter>(std::move(output)); }));
}
}  // namespace nerivant::inline v1::exporter::nwp_file
