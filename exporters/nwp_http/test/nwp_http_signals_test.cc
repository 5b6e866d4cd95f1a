// Every field of every signal reaches a receiver intact, in both encodings,
// with and without gzip: spans made by a tracer provider, metrics of every
// aggregation collected by a meter provider, log records filled through the
// SDK's record interface.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/nwp_http/nwp_http_log_record_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_metric_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_span_exporter.h"
#include "nerivant/metrics/meter.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/metrics/meter_context.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/metrics/periodic_exporting_metric_reader.h"
#include "nerivant/sdk/metrics/view.h"
#include "nerivant/sdk/metrics/view_registry.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/sdk/trace/simple_span_processor.h"
#include "nerivant/sdk/trace/tracer_context.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"
#include "nerivant/trace/span_context_kv_iterable_view.h"
#include "nwp_http_test_util.h"

namespace nerivant::exporters::nwp
{
namespace
{
using namespace testing;
using nerivant::common::AttributeValue;
using sdk::resource::Resource;
using std::chrono::nanoseconds;

using AttributeVector = std::vector<std::pair<nostd::string_view, AttributeValue>>;

// A fixed wall-clock time with full nanosecond digits, so the expected texts can hold exact
// timestamps: 1700000000123456789.
const std::chrono::system_clock::time_point kTime{nanoseconds(1'700'000'000'123'456'789)};

std::string Bytes(nostd::span<const std::uint8_t> id)
{
  // Copies an ID's raw bytes into a string, the form that protobuf bytes fields take.
  return std::string(reinterpret_cast<const char *>(id.data()), id.size());
}

// One attribute of every kind the API has, and what each becomes.
const AttributeVector &EveryKind()
{
  // The arrays are static so the spans held in every_kind keep pointing at live storage.
  static const bool bools[]                 = {true, false};
  static const std::int32_t int32s[]        = {-1, 2};
  static const std::int64_t int64s[]        = {std::numeric_limits<std::int64_t>::min(), 3};
  static const std::uint32_t uint32s[]      = {4'000'000'000u};
  static const double doubles[]             = {1.5, -2.5};
  static const nostd::string_view strings[] = {"a", ""};
  static const std::uint64_t uint64s[]      = {std::numeric_limits<std::uint64_t>::max(), 0};
  static const std::uint8_t bytes[]         = {0x00, 0xFF, 0x01};
  // Seventeen attributes. The span test sets attribute_count_limit to 17, so all of these fit and
  // the one added after them is dropped.
  static const AttributeVector every_kind   = {
        {"bool", true},
        {"int32", std::int32_t{-32}},
        {"int64", std::int64_t{-64'000'000'000}},
        {"uint32", std::uint32_t{4'000'000'000u}},
        {"double", 0.25},
        {"cstring", "c-string"},
        {"string", nostd::string_view("view")},
        {"bools", nostd::span<const bool>(bools)},
        {"int32s", nostd::span<const std::int32_t>(int32s)},
        {"int64s", nostd::span<const std::int64_t>(int64s)},
        {"uint32s", nostd::span<const std::uint32_t>(uint32s)},
        {"doubles", nostd::span<const double>(doubles)},
        {"strings", nostd::span<const nostd::string_view>(strings)},
        {"uint64", std::numeric_limits<std::uint64_t>::max()},
        {"uint64s", nostd::span<const std::uint64_t>(uint64s)},
        {"bytes", nostd::span<const std::uint8_t>(bytes)},
        {"empty", nostd::span<const nostd::string_view>()},
  };
  return every_kind;
}

// The wire form expected for EveryKind, in the same order. Signed ints of both widths become
// int_value, uint32 and uint64 become uint_value, bytes become bytes_value, and an empty string
// span becomes an empty string_array.
const char kEveryKindText[] = R"pb(
  attributes {
    key: "bool"
    value { bool_value: true }
  }
  attributes {
    key: "int32"
    value { int_value: -32 }
  }
  attributes {
    key: "int64"
    value { int_value: -64000000000 }
  }
  attributes {
    key: "uint32"
    value { uint_value: 4000000000 }
  }
  attributes {
    key: "double"
    value { double_value: 0.25 }
  }
  attributes {
    key: "cstring"
    value { string_value: "c-string" }
  }
  attributes {
    key: "string"
    value { string_value: "view" }
  }
  attributes {
    key: "bools"
    value { bool_array { values: [ true, false ] } }
  }
  attributes {
    key: "int32s"
    value { int_array { values: [ -1, 2 ] } }
  }
  attributes {
    key: "int64s"
    value { int_array { values: [ -9223372036854775808, 3 ] } }
  }
  attributes {
    key: "uint32s"
    value { uint_array { values: [ 4000000000 ] } }
  }
  attributes {
    key: "doubles"
    value { double_array { values: [ 1.5, -2.5 ] } }
  }
  attributes {
    key: "strings"
    value { string_array { values: [ "a", "" ] } }
  }
  attributes {
    key: "uint64"
    value { uint_value: 18446744073709551615 }
  }
  attributes {
    key: "uint64s"
    value { uint_array { values: [ 18446744073709551615, 0 ] } }
  }
  attributes {
    key: "bytes"
    value { bytes_value: "\x00\xff\x01" }
  }
  attributes {
    key: "empty"
    value { string_array {} }
  }
)pb";

// Written as a resource field so it can be spliced into the resource_spans, resource_logs and
// resource_metrics texts.
const char kResourceText[] = R"pb(
  resource {
    attributes {
      key: "host.id"
      value { int_value: 7 }
    }
    attributes {
      key: "service.name"
      value { string_value: "checkout" }
    }
    schema_url: "https://schema/resource"
  }
)pb";

const Resource &TestResource()
{
  // Static, so it lives as long as every provider and record that refers to it.
  static const Resource resource({{"service.name", "checkout"}, {"host.id", std::int64_t{7}}},
                                 "https://schema/resource");
  return resource;
}

// A server span with a remote parent carrying trace state, attributes of
// every kind, an event, a link and an error status, with span limits low
// enough that something of each is dropped.
TEST(NwpHttpSpanExporter, DeliversEveryFieldOfARealSpan)
{
  // The parent is sampled and marked remote, and carries the trace state "vendor=value" that the
  // expected span shows.
  const trace::SpanContext parent(*trace::TraceId::FromHex("4bf92f3577b34da6a3ce929d0e0e4736"),
                                  *trace::SpanId::FromHex("00f067aa0ba902b7"),
                                  trace::TraceFlags(trace::TraceFlags::kIsSampled), true,
                                  trace::TraceState::FromHeader("vendor=value"));
  // The linked context is unsampled and has its own trace state, "l=1".
  const trace::SpanContext linked(*trace::TraceId::FromHex("0af7651916cd43dd8448eb211c80319c"),
                                  *trace::SpanId::FromHex("b7ad6b7169203331"), trace::TraceFlags(0),
                                  true, trace::TraceState::FromHeader("l=1"));
  // Runs once for each entry of kSettings, each time with its own receiver, compression and
  // encoding.
  for (const Setting &setting : kSettings)
  {
    SCOPED_TRACE(setting.name);
    TestReceiver receiver;
    std::vector<std::unique_ptr<sdk::trace::SpanProcessor>> processors;
    // A simple span processor exports each span as it ends, so ending the span below sends it.
    processors.push_back(
        sdk::trace::SimpleSpanProcessorFactory::Create(NwpHttpSpanExporterFactory::Create(
            FastOptions(receiver.Url("/v1/traces"), setting.compression), setting.encoding)));
    // With these limits, the 18th span attribute, the second event, the second link, and the
    // second attribute of the kept event and of the kept link are each dropped. Each drop becomes
    // a count of 1.
    sdk::trace::SpanLimits limits;
    limits.attribute_count_limit       = 17;
    limits.event_count_limit           = 1;
    limits.link_count_limit            = 1;
    limits.event_attribute_count_limit = 1;
    limits.link_attribute_count_limit  = 1;
    auto provider =
        sdk::trace::TracerProviderFactory::Create(std::make_unique<sdk::trace::TracerContext>(
            std::move(processors), TestResource(), nullptr, nullptr, nullptr, limits));
    const AttributeVector scope_attributes = {{"scope.attribute", "s"}};
    const nerivant::common::KeyValueIterableView<AttributeVector> scope_view(scope_attributes);
    auto tracer =
        provider->GetTracer("io.nerivant.test", "1.2.3", "https://schema/scope", &scope_view);

    AttributeVector attributes = EveryKind();
    // The 18th attribute, which becomes dropped_attributes_count: 1.
    attributes.emplace_back("over.limit", true);
    const AttributeVector link_attributes = {{"link.kept", "yes"}, {"link.dropped", "no"}};
    // The second link, to the parent with no attributes, is over link_count_limit and becomes
    // dropped_links_count: 1.
    const std::vector<std::pair<trace::SpanContext, AttributeVector>> links = {
        {linked, link_attributes}, {parent, {}}};
    trace::StartSpanOptions options;
    options.parent            = parent;
    options.kind              = trace::SpanKind::kServer;
    options.start_system_time = kTime;
    options.start_steady_time = std::chrono::steady_clock::now();
    auto span                 = tracer->StartSpan(
                        "GET /items", nerivant::common::KeyValueIterableView<AttributeVector>(attributes),
                        trace::SpanContextKeyValueIterableView<decltype(links)>(links), options);
    const AttributeVector event_attributes = {{"cache.key", "item:1"}, {"extra", 1}};
    // The event time is 500 µs after start, which the expected text gives as 1700000000123956789.
    span->AddEvent("cache.miss", kTime + std::chrono::microseconds(500),
                   nerivant::common::KeyValueIterableView<AttributeVector>(event_attributes));
    span->AddEvent("over the event limit");
    span->SetStatus(trace::StatusCode::kError, "boom");
    trace::EndSpanOptions end;
    // The end lies 734211 ns after the start on the steady clock, so the expected end is
    // 1700000000123456789 + 734211 = 1700000000124191000.
    end.end_steady_time = options.start_steady_time + nanoseconds(734'211);
    span->End(end);

    const auto requests = Received<wire::ExportSpansRequest>(receiver, "/v1/traces", setting);
    ASSERT_EQ(requests.size(), 1u);
    auto expected = FromText<wire::ExportSpansRequest>(
        std::string(R"pb(
          resource_spans {)pb") +
        kResourceText + R"pb(
          scope_spans {
            scope {
              name: "io.nerivant.test"
              version: "1.2.3"
              schema_url: "https://schema/scope"
              attributes {
                key: "scope.attribute"
                value { string_value: "s" }
              }
            }
            spans { trace_state: "vendor=value" flags: 1 name: "GET /items" kind: SPAN_KIND_SERVER
                    start_time_unix_nano: 1700000000123456789
                    end_time_unix_nano: 1700000000124191000
        )pb" +
        kEveryKindText + R"pb(
            dropped_attributes_count: 1
            events {
              time_unix_nano: 1700000000123956789
              name: "cache.miss"
              attributes { key: "cache.key" value { string_value: "item:1" } }
              dropped_attributes_count: 1
            }
            dropped_events_count: 1
            links {
              trace_state: "l=1"
              attributes { key: "link.kept" value { string_value: "yes" } }
              dropped_attributes_count: 1
            }
            dropped_links_count: 1
            status { code: STATUS_CODE_ERROR message: "boom" }
          }
                      }
      })pb");
    // The ids are bytes, so they are set after parsing rather than written into the text.
    wire::Span *expected_span =
        expected.mutable_resource_spans(0)->mutable_scope_spans(0)->mutable_spans(0);
    expected_span->set_trace_id(Bytes(parent.trace_id().Id()));
    // The span id is generated when the span starts, so it is read back from the span itself.
    expected_span->set_span_id(Bytes(span->GetContext().span_id().Id()));
    expected_span->set_parent_span_id(Bytes(parent.span_id().Id()));
    expected_span->mutable_links(0)->set_trace_id(Bytes(linked.trace_id().Id()));
    expected_span->mutable_links(0)->set_span_id(Bytes(linked.span_id().Id()));
    EXPECT_TRUE(SameMessage(expected, requests[0]));
  }
}

// Checks the times of every point of `metric` (set, start not after end)
// and returns it without them, for comparing with a fixed expectation.
wire::Metric Untimed(wire::Metric metric)
{
  // Checks and then clears both times, since they vary from run to run and cannot appear in a
  // fixed expectation.
  const auto strip = [](auto *points)
  {
    for (auto &point : *points)
    {
      EXPECT_GT(point.time_unix_nano(), 0u);
      EXPECT_GT(point.start_time_unix_nano(), 0u);
      EXPECT_LE(point.start_time_unix_nano(), point.time_unix_nano());
      point.clear_start_time_unix_nano();
      point.clear_time_unix_nano();
    }
  };
  // The four data kinds are handled. A metric with no data is reported as a failure.
  switch (metric.data_case())
  {
    case wire::Metric::kSum:
      strip(metric.mutable_sum()->mutable_data_points());
      break;
    case wire::Metric::kGauge:
      strip(metric.mutable_gauge()->mutable_data_points());
      break;
    case wire::Metric::kHistogram:
      strip(metric.mutable_histogram()->mutable_data_points());
      break;
    case wire::Metric::kExponentialHistogram:
      strip(metric.mutable_exponential_histogram()->mutable_data_points());
      break;
    case wire::Metric::DATA_NOT_SET:
      ADD_FAILURE() << "no data in " << metric.name();
      break;
  }
  return metric;
}

// The index of the exponential bucket holding `value` at `scale`.
std::int32_t ExponentialIndex(double value, std::int32_t scale)
{
  // Buckets include their upper bound: ceil(log2(v) * 2^scale) - 1. For v = 3 at scale 0, log2 3
  // is about 1.585, the ceil is 2, and the index is 1, which is the bucket (2, 4].
  return static_cast<std::int32_t>(std::ceil(std::log2(value) * std::ldexp(1.0, scale))) - 1;
}

// The points of every aggregation, collected by a real meter provider:
// sums (monotonic or not), a gauge, explicit or exponential histograms as
// the exporter prefers, and a dropped stream that sends nothing; with the
// temporality the exporter prefers.
TEST(NwpHttpMetricExporter, DeliversEveryAggregationOfRealMetrics)
{
  namespace metrics = sdk::metrics;
  struct Preference
  {
    metrics::MetricExporterPreferences preferences;
    const char *temporality;  // of counters and histograms
  };
  // Cumulative temporality with explicit histograms, and delta temporality with base-2 exponential
  // histograms. temporality holds the wire enum name expected for the counter's sum.
  const Preference preferences[] = {
      {{metrics::TemporalityPreference::kCumulative, metrics::AggregationType::kHistogram},
       "AGGREGATION_TEMPORALITY_CUMULATIVE"},
      {{metrics::TemporalityPreference::kDelta,
        metrics::AggregationType::kBase2ExponentialHistogram},
       "AGGREGATION_TEMPORALITY_DELTA"},
  };
  for (const Setting &setting : kSettings)
  {
    for (const Preference &preference : preferences)
    {
      SCOPED_TRACE(std::string(setting.name) + ", " + preference.temporality);
      TestReceiver receiver;
      auto views = metrics::ViewRegistryFactory::Create();
      // A view that drops the counter named "dropped", so that counter sends no metric.
      views->AddView(std::make_unique<metrics::InstrumentSelector>(
                         metrics::InstrumentType::kCounter, "dropped", ""),
                     std::make_unique<metrics::MeterSelector>("", "", ""),
                     std::make_unique<metrics::View>("", "", metrics::AggregationType::kDrop));
      auto context =
          metrics::MeterContextFactory::Create(std::move(views), TestResource(), nullptr);
      metrics::PeriodicExportingMetricReaderOptions reader_options;
      // The hour-long interval keeps the reader from exporting on its own. The ForceFlush below
      // makes the one export.
      reader_options.export_interval_millis = std::chrono::hours(1);
      context->AddMetricReader(metrics::PeriodicExportingMetricReaderFactory::Create(
          NwpHttpMetricExporterFactory::Create(
              FastOptions(receiver.Url("/v1/metrics"), setting.compression), setting.encoding,
              preference.preferences),
          reader_options));
      auto provider = metrics::MeterProviderFactory::Create(std::move(context));
      auto meter    = provider->GetMeter("io.nerivant.meter", "2.0", "https://schema/meter");

      auto counter = meter->CreateUInt64Counter("requests", "Requests served", "{request}");
      counter->Add(5, {{"route", "/a"}});
      // 5 and 7 on the same route merge into one point of 12.
      counter->Add(7, {{"route", "/a"}});
      meter->CreateDoubleUpDownCounter("queue.level", "", "s")->Add(-1.5);
      meter->CreateInt64Gauge("temperature")->Record(21);
      auto histogram = meter->CreateDoubleHistogram("latency", "", "ms");
      for (const double value : {3.0, 30.0, 300.0})
      {
        histogram->Record(value);
      }
      meter->CreateUInt64Counter("dropped")->Add(1);
      ASSERT_TRUE(provider->ForceFlush());

      const auto requests = Received<wire::ExportMetricsRequest>(receiver, "/v1/metrics", setting);
      ASSERT_EQ(requests.size(), 1u);
      ASSERT_EQ(requests[0].resource_metrics_size(), 1);
      const wire::ResourceMetrics &resource = requests[0].resource_metrics(0);
      // Only the resource is compared here. It is copied into an otherwise empty ResourceMetrics
      // to match kResourceText.
      EXPECT_TRUE(SameMessage(FromText<wire::ResourceMetrics>(kResourceText),
                              [&]
                              {
                                wire::ResourceMetrics only_resource;
                                *only_resource.mutable_resource() = resource.resource();
                                return only_resource;
                              }()));
      ASSERT_EQ(resource.scope_metrics_size(), 1);
      EXPECT_TRUE(SameMessage(FromText<wire::InstrumentationScope>(R"pb(
                                name: "io.nerivant.meter"
                                version: "2.0"
                                schema_url: "https://schema/meter")pb"),
                              resource.scope_metrics(0).scope()));
      std::map<std::string, wire::Metric> by_name;
      for (const wire::Metric &metric : resource.scope_metrics(0).metrics())
      {
        // Keyed by name, so the order of the metrics is not checked.
        by_name[metric.name()] = Untimed(metric);
      }
      // Four metrics remain: requests, queue.level, temperature and latency.
      EXPECT_EQ(by_name.size(), 4u);  // "dropped" sends nothing

      EXPECT_TRUE(SameMessage(FromText<wire::Metric>(std::string(R"pb(
                                                       name: "requests"
                                                       description: "Requests served"
                                                       unit: "{request}"
                                                       sum { aggregation_temporality:)pb") +
                                                     preference.temporality + R"pb(
                                  is_monotonic: true
                                  data_points {
                                    attributes { key: "route" value { string_value: "/a" } }
                                    value { as_int: 12 }
                                  }
                                })pb"),
                              by_name["requests"]));
      // The up-down counter is expected to be cumulative under both preferences.
      EXPECT_TRUE(SameMessage(FromText<wire::Metric>(R"pb(
                                name: "queue.level"
                                unit: "s"
                                sum {
                                  aggregation_temporality: AGGREGATION_TEMPORALITY_CUMULATIVE
                                  data_points { value { as_double: -1.5 } }
                                })pb"),
                              by_name["queue.level"]));
      EXPECT_TRUE(SameMessage(FromText<wire::Metric>(R"pb(
                                name: "temperature"
                                gauge { data_points { value { as_int: 21 } } })pb"),
                              by_name["temperature"]));

      const wire::Metric &latency = by_name["latency"];
      if (preference.preferences.histogram_aggregation == metrics::AggregationType::kHistogram)
      {
        // With the default bounds, 3 falls in (0, 5], 30 in (25, 50] and 300 in (250, 500]. There
        // are 16 counts for 15 bounds, the last one for values above 10000.
        EXPECT_TRUE(
            SameMessage(FromText<wire::Metric>(R"pb(
                          name: "latency"
                          unit: "ms"
                          histogram {
                            aggregation_temporality: AGGREGATION_TEMPORALITY_CUMULATIVE
                            data_points {
                              count: 3
                              sum { as_double: 333 }
                              explicit_bounds: [
                                0,
                                5,
                                10,
                                25,
                                50,
                                75,
                                100,
                                250,
                                500,
                                750,
                                1000,
                                2500,
                                5000,
                                7500,
                                10000
                              ]
                              bucket_counts: [ 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 ]
                              min { as_double: 3 }
                              max { as_double: 300 }
                            }
                          })pb"),
                        latency));
        // The explicit case is finished. The lines after this check the exponential point instead.
        continue;
      }
      ASSERT_TRUE(latency.has_exponential_histogram());
      EXPECT_EQ(latency.unit(), "ms");
      EXPECT_EQ(latency.exponential_histogram().aggregation_temporality(),
                wire::AGGREGATION_TEMPORALITY_DELTA);
      ASSERT_EQ(latency.exponential_histogram().data_points_size(), 1);
      const wire::ExponentialHistogramDataPoint &point =
          latency.exponential_histogram().data_points(0);
      EXPECT_EQ(point.count(), 3u);
      EXPECT_EQ(point.sum().as_double(), 333);
      EXPECT_EQ(point.min().as_double(), 3);
      EXPECT_EQ(point.max().as_double(), 300);
      EXPECT_EQ(point.zero_count(), 0u);
      // Every value is positive, so no negative bucket may hold a count.
      EXPECT_FALSE(point.has_negative() && point.negative().bucket_counts_size() > 0);
      // Each value is counted in the bucket its index formula names.
      std::uint64_t total = 0;
      for (const std::uint64_t count : point.positive().bucket_counts())
      {
        total += count;
      }
      EXPECT_EQ(total, 3u);
      for (const double value : {3.0, 30.0, 300.0})
      {
        // The formula's index minus the offset gives the slot in bucket_counts. It must fall
        // inside the array and hold exactly 1, so each value sits in its own bucket.
        const std::int32_t slot =
            ExponentialIndex(value, point.scale()) - point.positive().offset();
        ASSERT_GE(slot, 0) << value;
        ASSERT_LT(slot, point.positive().bucket_counts_size()) << value;
        EXPECT_EQ(point.positive().bucket_counts(slot), 1u) << value;
      }
    }
  }
}

// A record written in a span, with a body of each kind, attributes of every
// kind and the count its limits dropped.
TEST(NwpHttpLogRecordExporter, DeliversEveryFieldOfARecord)
{
  const auto scope = sdk::instrumentationscope::InstrumentationScope::Create(
      "io.nerivant.logger", "3.0", "https://schema/logger", {{"scope.attribute", "s"}});
  const trace::TraceId trace_id = *trace::TraceId::FromHex("4bf92f3577b34da6a3ce929d0e0e4736");
  const trace::SpanId span_id   = *trace::SpanId::FromHex("00f067aa0ba902b7");
  // Parsed only to look up, by key, the expected wire value of each record's body.
  const auto every_kind         = FromText<wire::LogRecord>(kEveryKindText);
  for (const Setting &setting : kSettings)
  {
    SCOPED_TRACE(setting.name);
    TestReceiver receiver;
    auto exporter = NwpHttpLogRecordExporterFactory::Create(
        FastOptions(receiver.Url("/v1/logs"), setting.compression), setting.encoding);
    std::vector<std::unique_ptr<sdk::logs::Recordable>> batch;
    std::string expected_records;
    // One record per attribute kind, with that kind's value as its body, which makes 17 records.
    for (const auto &[key, body] : EveryKind())
    {
      std::unique_ptr<sdk::logs::Recordable> record = exporter->MakeRecordable();
      record->SetTimestamp(kTime);
      // The observed time is 900 ns later: 1700000000123457689.
      record->SetObservedTimestamp(kTime + nanoseconds(900));
      record->SetSeverity(logs::Severity::kWarn2);
      record->SetBody(body);
      for (const auto &[name, value] : EveryKind())
      {
        record->SetAttribute(name, value);
      }
      // Setting "bool" again to false replaces the first attribute in place. The loop after
      // parsing mirrors this by setting attribute 0 to false.
      record->SetAttribute("bool", false);  // set again: replaced in place
      record->SetEventName("order.accepted");
      record->SetTraceId(trace_id);
      record->SetSpanId(span_id);
      record->SetTraceFlags(trace::TraceFlags(trace::TraceFlags::kIsSampled));
      // Set directly, so the expected dropped_attributes_count is 3.
      record->SetDroppedAttributesCount(3);
      record->SetResource(TestResource());
      record->SetInstrumentationScope(*scope);
      batch.push_back(std::move(record));
      // The body of each record is the attribute of the same key.
      wire::KeyValue body_value;
      // Both lists come from EveryKind, so every key finds its matching wire value.
      for (const wire::KeyValue &attribute : every_kind.attributes())
      {
        if (attribute.key() == key)
        {
          body_value = attribute;
        }
      }
      // The expected text of this record: its body, all 17 attributes, and the fixed fields set
      // above.
      expected_records += R"pb(
                            log_records { time_unix_nano: 1700000000123456789
                                          observed_time_unix_nano: 1700000000123457689
                                          severity_number: SEVERITY_NUMBER_WARN2
                                          body {)pb" +
                          body_value.value().ShortDebugString() +
                          R"pb(}
                          )pb" +
                          std::string(kEveryKindText) + R"pb(
          dropped_attributes_count: 3
          event_name: "order.accepted"
          trace_id: "\x4b\xf9\x2f\x35\x77\xb3\x4d\xa6\xa3\xce\x92\x9d\x0e\x0e\x47\x36"
          span_id: "\x00\xf0\x67\xaa\x0b\xa9\x02\xb7"
          flags: 1
        })pb";
    }
    EXPECT_EQ(exporter->Export(batch), sdk::common::ExportResult::kSuccess);

    const auto requests = Received<wire::ExportLogsRequest>(receiver, "/v1/logs", setting);
    ASSERT_EQ(requests.size(), 1u);
    auto expected = FromText<wire::ExportLogsRequest>(std::string(R"pb(
                                                        resource_logs {)pb") +
                                                      kResourceText + R"pb(
                                                        scope_logs { scope {
                                                          name: "io.nerivant.logger"
                                                          version: "3.0"
                                                          schema_url: "https://schema/logger"
                                                          attributes {
                                                            key: "scope.attribute"
                                                            value { string_value: "s" }
                                                          }
                                                        }
                                                      )pb" +
                                                      expected_records + R"pb(
      }
      })pb");
    for (wire::LogRecord &record :
         *expected.mutable_resource_logs(0)->mutable_scope_logs(0)->mutable_log_records())
    {
      // In the text, attribute 0 is "bool" set to true. The override turns it to false in every
      // expected record.
      record.mutable_attributes(0)->mutable_value()->set_bool_value(false);
    }
    EXPECT_TRUE(SameMessage(expected, requests[0]));
    // One delivered item per record, which is 17 in all.
    EXPECT_EQ(exporter->GetStats().delivered_items, EveryKind().size());
  }
}
}  // namespace
}  // namespace nerivant::exporters::nwp
