// Every kind of nwp message and value survives both encodings unchanged, and
// malformed bodies are refused rather than half read.

#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "nerivant/exporters/nwp/encoding.h"
#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"

namespace nerivant::exporters::nwp
{
namespace
{
namespace v1 = ::nerivant::nwp::v1;

using sdk::configuration::NwpHttpEncoding;

// A timestamp above 2^53, where a JSON number would lose digits.
constexpr std::uint64_t kTime = 1'700'000'000'123'456'789ULL;

// One attribute of every kind of value, with the values at the edges of
// their type (sign, width, empty, non-ASCII, NUL bytes).
void AddEveryKindOfAttribute(google::protobuf::RepeatedPtrField<v1::KeyValue> *attributes)
{
  const auto add = [&](const char *key)
  {
    // Each call appends a new KeyValue, so the attributes keep the order of these lines;
    // MessageDifferencer compares repeated fields in order by default, so that order is part of
    // what the round trip must preserve.
    v1::KeyValue *attribute = attributes->Add();
    attribute->set_key(key);
    // Returning the mutable value lets each caller set exactly one kind, and leaves no kind set
    // when the caller sets nothing.
    return attribute->mutable_value();
  };
  add("bool")->set_bool_value(true);
  add("int.min")->set_int_value(std::numeric_limits<std::int64_t>::min());
  add("uint.max")->set_uint_value(std::numeric_limits<std::uint64_t>::max());
  // -0.1 has no exact binary form, so the JSON text must carry enough digits to read back the same
  // double.
  add("double")->set_double_value(-0.1);
  // The canonical JSON mapping cannot write infinity as a number and uses a string instead, so
  // this checks both sides handle that special case.
  add("double.inf")->set_double_value(std::numeric_limits<double>::infinity());
  add("string")->set_string_value("gr\xc3\xbc\xc3\x9f \xe2\x9c\x93 \"quoted\"\n");
  add("bytes")->set_bytes_value(std::string("\x00\xff\x01", 3));
  add("bool.array")->mutable_bool_array()->add_values(false);
  v1::IntArray *ints = add("int.array")->mutable_int_array();
  ints->add_values(-1);
  ints->add_values(std::numeric_limits<std::int64_t>::max());
  add("uint.array")->mutable_uint_array()->add_values(std::numeric_limits<std::uint64_t>::max());
  add("double.array")->mutable_double_array()->add_values(2.5e-300);
  add("string.array")->mutable_string_array()->add_values("");
  // An empty array still says what kind it is.
  add("empty.array")->mutable_string_array();
  // A key with no value kind set.
  add("unset");
}

// Resource and scope get the same edge-case attributes and distinct dropped counts, so a swap
// between fields shows up as a difference.
void FillResourceAndScope(v1::Resource *resource, v1::InstrumentationScope *scope)
{
  AddEveryKindOfAttribute(resource->mutable_attributes());
  resource->set_dropped_attributes_count(1);
  resource->set_schema_url("https://example.com/schemas/1.2.0");
  scope->set_name("io.nerivant.test");
  scope->set_version("1.0.0");
  scope->set_schema_url("https://example.com/schemas/1.1.0");
  AddEveryKindOfAttribute(scope->mutable_attributes());
  scope->set_dropped_attributes_count(2);
}

std::unique_ptr<v1::ExportSpansRequest> Spans()
{
  auto request             = std::make_unique<v1::ExportSpansRequest>();
  v1::ResourceSpans *spans = request->add_resource_spans();
  v1::ScopeSpans *scope    = spans->add_scope_spans();
  FillResourceAndScope(spans->mutable_resource(), scope->mutable_scope());
  // The first span sets every field, including nested events, links and status; the second span
  // below checks that defaults also survive.
  v1::Span *span = scope->add_spans();
  span->set_trace_id(
      std::string("\x4b\xf9\x2f\x35\x77\xb3\x4d\xa6\xa3\xce\x92\x9d\x0e\x0e\x47\x36", 16));
  span->set_span_id(std::string("\x00\xf0\x67\xaa\x0b\xa9\x02\xb7", 8));
  span->set_parent_span_id(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  span->set_trace_state("vendor=value,other=1");
  // Each dropped count gets its own value so a mix-up between the fields cannot compare equal.
  span->set_flags(1);
  span->set_name("GET /items");
  span->set_kind(v1::SPAN_KIND_CONSUMER);
  span->set_start_time_unix_nano(kTime);
  span->set_end_time_unix_nano(kTime + 1);
  AddEveryKindOfAttribute(span->mutable_attributes());
  span->set_dropped_attributes_count(3);
  v1::Span::Event *event = span->add_events();
  event->set_time_unix_nano(kTime);
  event->set_name("retry");
  AddEveryKindOfAttribute(event->mutable_attributes());
  event->set_dropped_attributes_count(4);
  span->set_dropped_events_count(5);
  v1::Span::Link *link = span->add_links();
  link->set_trace_id(std::string(16, '\x11'));
  link->set_span_id(std::string(8, '\x22'));
  link->set_trace_state("k=v");
  link->set_flags(0xff);
  AddEveryKindOfAttribute(link->mutable_attributes());
  link->set_dropped_attributes_count(6);
  span->set_dropped_links_count(7);
  span->mutable_status()->set_code(v1::STATUS_CODE_ERROR);
  span->mutable_status()->set_message("timed out");
  // A root span with nothing but its identity.
  v1::Span *root = scope->add_spans();
  root->set_trace_id(std::string(16, '\x01'));
  root->set_span_id(std::string(8, '\x02'));
  return request;
}

std::unique_ptr<v1::ExportMetricsRequest> Metrics()
{
  auto request                 = std::make_unique<v1::ExportMetricsRequest>();
  v1::ResourceMetrics *metrics = request->add_resource_metrics();
  v1::ScopeMetrics *scope      = metrics->add_scope_metrics();
  FillResourceAndScope(metrics->mutable_resource(), scope->mutable_scope());
  // Every metric shares one description and unit; only the name and the data kind differ.
  const auto metric = [&](const char *name)
  {
    v1::Metric *added = scope->add_metrics();
    added->set_name(name);
    added->set_description("what it measures");
    added->set_unit("By");
    return added;
  };
  // Generic lambda: the three data point types used below each have attributes and the two
  // timestamps, so one helper stamps them all.
  const auto stamp = [](auto *point)
  {
    AddEveryKindOfAttribute(point->mutable_attributes());
    point->set_start_time_unix_nano(kTime);
    point->set_time_unix_nano(kTime + 1000);
  };

  v1::Sum *sum = metric("requests")->mutable_sum();
  sum->set_aggregation_temporality(v1::AGGREGATION_TEMPORALITY_CUMULATIVE);
  sum->set_is_monotonic(true);
  // The sum has just this one point, so data_points(0) is the point stamped on this line.
  stamp(sum->add_data_points());
  sum->mutable_data_points(0)->mutable_value()->set_as_int(
      std::numeric_limits<std::int64_t>::min());

  v1::Gauge *gauge = metric("temperature")->mutable_gauge();
  stamp(gauge->add_data_points());
  gauge->mutable_data_points(0)->mutable_value()->set_as_double(-273.15);

  v1::Histogram *histogram = metric("latency")->mutable_histogram();
  histogram->set_aggregation_temporality(v1::AGGREGATION_TEMPORALITY_DELTA);
  v1::HistogramDataPoint *bucketed = histogram->add_data_points();
  stamp(bucketed);
  bucketed->set_count(6);
  // As a double this value would round to 2^53, so it only survives if as_int stays an integer in
  // both encodings.
  bucketed->mutable_sum()->set_as_int(9007199254740993);  // 2^53 + 1
  bucketed->add_explicit_bounds(0.0);
  bucketed->add_explicit_bounds(10.0);
  // Two explicit bounds give three buckets, and their counts 1 + 2 + 3 add up to the count of 6
  // set above.
  for (const std::uint64_t count : {1, 2, 3})
  {
    bucketed->add_bucket_counts(count);
  }
  bucketed->mutable_min()->set_as_int(-5);
  bucketed->mutable_max()->set_as_int(12);

  v1::ExponentialHistogram *exponential = metric("sizes")->mutable_exponential_histogram();
  exponential->set_aggregation_temporality(v1::AGGREGATION_TEMPORALITY_CUMULATIVE);
  v1::ExponentialHistogramDataPoint *point = exponential->add_data_points();
  stamp(point);
  // 4 positive plus 2 negative plus a zero count of 1 gives the count of 7.
  point->set_count(7);
  point->mutable_sum()->set_as_double(12.5);
  point->set_scale(-3);
  point->set_zero_count(1);
  point->set_zero_threshold(1e-9);
  point->mutable_positive()->set_offset(-2);
  point->mutable_positive()->add_bucket_counts(4);
  point->mutable_negative()->set_offset(5);
  point->mutable_negative()->add_bucket_counts(2);
  point->mutable_min()->set_as_double(-3.0);
  point->mutable_max()->set_as_double(8.0);
  return request;
}

std::unique_ptr<v1::ExportLogsRequest> Logs()
{
  auto request           = std::make_unique<v1::ExportLogsRequest>();
  v1::ResourceLogs *logs = request->add_resource_logs();
  v1::ScopeLogs *scope   = logs->add_scope_logs();
  FillResourceAndScope(logs->mutable_resource(), scope->mutable_scope());
  // One record per kind of body: the attribute list doubles as the bodies.
  google::protobuf::RepeatedPtrField<v1::KeyValue> kinds;
  AddEveryKindOfAttribute(&kinds);
  for (const v1::KeyValue &kind : kinds)
  {
    v1::LogRecord *record = scope->add_log_records();
    record->set_time_unix_nano(kTime);
    record->set_observed_time_unix_nano(kTime + 5);
    record->set_severity_number(v1::SEVERITY_NUMBER_FATAL4);
    record->set_severity_text("FATAL");
    *record->mutable_body() = kind.value();
    AddEveryKindOfAttribute(record->mutable_attributes());
    record->set_dropped_attributes_count(8);
    record->set_event_name("session.start");
    record->set_trace_id(std::string(16, '\x33'));
    record->set_span_id(std::string(8, '\x44'));
    record->set_flags(1);
  }
  // A record without body or trace context.
  scope->add_log_records()->set_severity_number(v1::SEVERITY_NUMBER_UNSPECIFIED);
  return request;
}

template <class Response>
std::unique_ptr<Response> PartiallyRejected()
{
  // The maximum uint64 checks that a 64-bit count keeps every digit in JSON, where it must be a
  // string.
  auto response = std::make_unique<Response>();
  response->mutable_partial_success()->set_rejected_count(
      std::numeric_limits<std::uint64_t>::max());
  response->mutable_partial_success()->set_error_message("2 spans had no name");
  return response;
}

// name becomes part of the test name; make is a plain function pointer, so only captureless
// lambdas fit in kMessages.
struct RoundTripCase
{
  const char *name;
  std::unique_ptr<google::protobuf::Message> (*make)();
};

class RoundTripTest : public ::testing::TestWithParam<std::tuple<RoundTripCase, NwpHttpEncoding>>
{
};

TEST_P(RoundTripTest, DecodesToTheSameMessage)
{
  // Each parameter pairs one message factory with one encoding.
  const auto &[message_case, encoding]                      = GetParam();
  const std::unique_ptr<google::protobuf::Message> original = message_case.make();
  const std::optional<std::string> body                     = Encode(*original, encoding);
  ASSERT_TRUE(body.has_value());
  // New() gives an empty message of the same concrete type, so Decode fills the right fields; the
  // unique_ptr owns it.
  std::unique_ptr<google::protobuf::Message> decoded(original->New());
  ASSERT_TRUE(Decode(*body, encoding, decoded.get()));
  std::string differences;
  google::protobuf::util::MessageDifferencer differencer;
  // On a mismatch the streamed string names each field that differs instead of only reporting
  // false.
  differencer.ReportDifferencesToString(&differences);
  EXPECT_TRUE(differencer.Compare(*original, *decoded)) << differences;
}

const RoundTripCase kMessages[] = {
    {"spans", []() -> std::unique_ptr<google::protobuf::Message> { return Spans(); }},
    {"metrics", []() -> std::unique_ptr<google::protobuf::Message> { return Metrics(); }},
    {"logs", []() -> std::unique_ptr<google::protobuf::Message> { return Logs(); }},
    {"spans_response",
     []() -> std::unique_ptr<google::protobuf::Message>
     { return PartiallyRejected<v1::ExportSpansResponse>(); }},
    {"metrics_response",
     []() -> std::unique_ptr<google::protobuf::Message>
     { return PartiallyRejected<v1::ExportMetricsResponse>(); }},
    {"logs_response",
     []() -> std::unique_ptr<google::protobuf::Message>
     { return PartiallyRejected<v1::ExportLogsResponse>(); }},
};

// Combine crosses six messages with two encodings, for twelve tests named like "spans_json" or
// "logs_response_protobuf".
INSTANTIATE_TEST_SUITE_P(EveryMessage,
                         RoundTripTest,
                         ::testing::Combine(::testing::ValuesIn(kMessages),
                                            ::testing::Values(NwpHttpEncoding::protobuf,
                                                              NwpHttpEncoding::json)),
                         [](const auto &info)
                         {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == NwpHttpEncoding::json ? "_json"
                                                                                    : "_protobuf");
                         });

// The JSON body is the canonical mapping a receiver in any language reads:
// lowerCamelCase names, enums by name, 64-bit integers as strings.
TEST(JsonEncoding, UsesTheCanonicalMapping)
{
  v1::ExportSpansRequest request;
  v1::Span *span = request.add_resource_spans()->add_scope_spans()->add_spans();
  span->set_kind(v1::SPAN_KIND_SERVER);
  span->set_start_time_unix_nano(kTime);
  // Bytes fields are written as base64 strings in canonical JSON, which the last check below
  // expects.
  span->set_trace_id(std::string(16, '\0'));
  const std::optional<std::string> body = Encode(request, NwpHttpEncoding::json);
  ASSERT_TRUE(body.has_value());
  // Looking for substrings keeps the test independent of field order and whitespace in the output.
  EXPECT_NE(body->find("\"resourceSpans\""), std::string::npos) << *body;
  EXPECT_NE(body->find("\"kind\":\"SPAN_KIND_SERVER\""), std::string::npos) << *body;
  EXPECT_NE(body->find("\"startTimeUnixNano\":\"1700000000123456789\""), std::string::npos)
      << *body;
  EXPECT_NE(body->find("\"traceId\":\"AAAAAAAAAAAAAAAAAAAAAA==\""), std::string::npos) << *body;
}

// A newer peer may add fields; an older one still reads what it knows.
TEST(Decode, SkipsUnknownFieldsInBothEncodings)
{
  v1::ExportSpansResponse response;
  // rejectedCount is given as a JSON string, as canonical JSON writes 64-bit integers, and
  // futureField carries nested array and null values that must be skipped.
  EXPECT_TRUE(Decode(R"({"partialSuccess":{"rejectedCount":"2"},"futureField":[1,{"a":null}]})",
                     NwpHttpEncoding::json, &response));
  EXPECT_EQ(response.partial_success().rejected_count(), 2u);

  // Field 15 (varint 7) is unknown to ExportSpansResponse; field 1 follows.
  const std::string binary("\x78\x07\x0a\x02\x08\x03", 6);
  // The same response is decoded into again; the expected 3 comes from the binary body, not the
  // earlier JSON.
  EXPECT_TRUE(Decode(binary, NwpHttpEncoding::protobuf, &response));
  EXPECT_EQ(response.partial_success().rejected_count(), 3u);
}

TEST(Decode, RefusesMalformedBodies)
{
  struct Case
  {
    const char *name;
    std::string body;
    NwpHttpEncoding encoding;
  };
  // The first three cases cover bad binary framing and bad text in a string field; the rest cover
  // JSON that does not parse, a value of the wrong type, and a binary body sent with the JSON
  // encoding.
  const Case cases[] = {
      {"truncated length-delimited field", std::string("\x0a\x05\x08", 3),
       NwpHttpEncoding::protobuf},
      {"invalid wire type", std::string("\x0f", 1), NwpHttpEncoding::protobuf},
      {"invalid UTF-8 in a string", std::string("\x0a\x04\x12\x02\xc3\x28", 6),
       NwpHttpEncoding::protobuf},
      {"not JSON", "partialSuccess", NwpHttpEncoding::json},
      {"wrong JSON type", R"({"partialSuccess":{"rejectedCount":"many"}})", NwpHttpEncoding::json},
      {"binary given as JSON", std::string("\x0a\x02\x08\x03", 4), NwpHttpEncoding::json},
  };
  for (const Case &c : cases)
  {
    // A fresh response for each case keeps one case's output from affecting the next.
    v1::ExportSpansResponse response;
    // The case name is streamed so a failure says which body was wrongly accepted.
    EXPECT_FALSE(Decode(c.body, c.encoding, &response)) << c.name;
  }
}
}  // namespace
}  // namespace nerivant::exporters::nwp
