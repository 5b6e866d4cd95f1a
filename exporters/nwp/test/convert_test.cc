// SDK records into nwp messages without a network: UTF-8 repair, how
// batches are grouped by resource and scope, and what metric conversion
// leaves out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/nwp/convert.h"
#include "nerivant/exporters/nwp/encoding.h"
#include "nerivant/exporters/nwp/log_record_exporter.h"
#include "nerivant/exporters/nwp/metric_exporter.h"
#include "nerivant/exporters/nwp/span_exporter.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/sdk/trace/span_data.h"

namespace nerivant::exporters::nwp
{
namespace
{
using sdk::configuration::NwpHttpEncoding;
using sdk::instrumentationscope::InstrumentationScope;
using sdk::resource::Resource;
using ::testing::ElementsAre;

const std::string kReplacement = "\xEF\xBF\xBD";

std::string Repaired(std::string_view text)
{
  std::string target = "left over";
  SetUtf8(text, &target);
  return target;
}

TEST(SetUtf8, KeepsValidTextAndReplacesEachIllFormedSubpart)
{
  const std::string r = kReplacement;
  struct Case
  {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text longer than one word", "plain text longer than one word"},
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
      {"\xFF", r},
      {std::string("a\x80") + "b", "a" + r + "b"},
      {"ends in half \xC3", "ends in half " + r},
      {"\xE6\x97", r},  // a truncated sequence is one subpart
      {"\xE6\x97x", r + "x"},
      {"\xF0\x9F\x98", r},
      {"\xC0\xAF", r + r},                  // overlong: C0 never starts a sequence
      {"\xE0\x80\xAF", r + r + r},          // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"abcdefghij\xFFklmnopqrstuvwxyz", "abcdefghij" + r + "klmnopqrstuvwxyz"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(Repaired(c.input), c.expected) << ::testing::PrintToString(c.input);
  }
}

// A key with stray bytes is stored repaired, and setting it again finds it.
TEST(SetAttribute, ReplacesTheValueOfARepairedKey)
{
  KeyValues attributes;
  SetAttribute("k\xFF", int64_t{1}, &attributes);
  SetAttribute("other", true, &attributes);
  SetAttribute("k\xFF", "two", &attributes);
  ASSERT_EQ(attributes.size(), 2);
  EXPECT_EQ(attributes[0].key(), "k" + kReplacement);
  EXPECT_EQ(attributes[0].value().string_value(), "two");
}

// Stray bytes anywhere in a batch cost a replacement character, never the
// batch: both encodings succeed and decode to the repaired text.
TEST(SpanRecordable, ABatchWithStrayBytesEncodesInBothEncodings)
{
  std::vector<std::unique_ptr<sdk::trace::Recordable>> batch;
  for (int i = 0; i < 3; ++i)
  {
    auto span = std::make_unique<SpanRecordable>();
    span->SetName(i == 1 ? "bad \xC3" : "good");
    if (i == 1)
    {
      const nostd::string_view elements[] = {"ok", "x\xE6\x97"};
      span->SetAttribute("key\xFF", "value\x80");
      span->SetAttribute("array", nostd::span<const nostd::string_view>(elements));
      span->SetStatus(trace::StatusCode::kError, "\xF4\x90\x80\x80");
    }
    batch.push_back(std::move(span));
  }
  const SpanRequest request{nostd::span<std::unique_ptr<sdk::trace::Recordable>>(batch)};
  for (const NwpHttpEncoding encoding : {NwpHttpEncoding::protobuf, NwpHttpEncoding::json})
  {
    const std::optional<std::string> body = Encode(request.request(), encoding);
    ASSERT_TRUE(body.has_value());
    wire::ExportSpansRequest decoded;
    ASSERT_TRUE(Decode(*body, encoding, &decoded));
    const auto &spans = decoded.resource_spans(0).scope_spans(0).spans();
    ASSERT_EQ(spans.size(), 3);
    const wire::Span &bad = spans[1];
    EXPECT_EQ(bad.name(), "bad " + kReplacement);
    EXPECT_EQ(bad.attributes(0).key(), "key" + kReplacement);
    EXPECT_EQ(bad.attributes(0).value().string_value(), "value" + kReplacement);
    EXPECT_THAT(bad.attributes(1).value().string_array().values(),
                ElementsAre("ok", "x" + kReplacement));
    EXPECT_EQ(bad.status().message(), kReplacement + kReplacement + kReplacement + kReplacement);
  }
}

// Spans of a resource (or scope) object, or of another object equal to it,
// share one entry; entries keep the order in which they first turn up.
TEST(SpanRequest, GroupsByResourceThenScope)
{
  const Resource a({{"service.name", "a"}}, "https://schema/1");
  const Resource a_again({{"service.name", "a"}}, "https://schema/1");
  const Resource c({{"service.name", "c"}});
  const auto s1       = InstrumentationScope::Create("s1", "1.0");
  const auto s1_again = InstrumentationScope::Create("s1", "1.0");
  const auto s2       = InstrumentationScope::Create("s2");

  std::vector<std::unique_ptr<sdk::trace::Recordable>> batch;
  const auto add =
      [&batch](const Resource *resource, const InstrumentationScope *scope, const char *name)
  {
    auto span = std::make_unique<SpanRecordable>();
    span->SetName(name);
    if (resource != nullptr)
    {
      span->SetResource(*resource);
    }
    if (scope != nullptr)
    {
      span->SetInstrumentationScope(*scope);
    }
    batch.push_back(std::move(span));
  };
  add(&a, s1.get(), "1");
  add(&c, s1.get(), "2");
  add(&a, s2.get(), "3");
  add(&a_again, s1_again.get(), "4");
  batch.push_back(std::make_unique<sdk::trace::SpanData>());  // another kind: left out
  add(nullptr, nullptr, "5");
  add(&a, s1.get(), "6");

  const SpanRequest request{nostd::span<std::unique_ptr<sdk::trace::Recordable>>(batch)};
  EXPECT_EQ(request.count(), 6u);
  const auto names = [](const wire::ScopeSpans &scope)
  {
    std::vector<std::string> found;
    for (const wire::Span &span : scope.spans())
    {
      found.push_back(span.name());
    }
    return found;
  };
  const auto &resources = request.request().resource_spans();
  ASSERT_EQ(resources.size(), 3);
  EXPECT_EQ(resources[0].resource().attributes(0).value().string_value(), "a");
  EXPECT_EQ(resources[0].resource().schema_url(), "https://schema/1");
  ASSERT_EQ(resources[0].scope_spans_size(), 2);
  EXPECT_EQ(resources[0].scope_spans(0).scope().name(), "s1");
  EXPECT_EQ(resources[0].scope_spans(0).scope().version(), "1.0");
  EXPECT_THAT(names(resources[0].scope_spans(0)), ElementsAre("1", "4", "6"));
  EXPECT_THAT(names(resources[0].scope_spans(1)), ElementsAre("3"));
  EXPECT_EQ(resources[1].resource().attributes(0).value().string_value(), "c");
  EXPECT_THAT(names(resources[1].scope_spans(0)), ElementsAre("2"));
  EXPECT_FALSE(resources[2].has_resource());
  EXPECT_FALSE(resources[2].scope_spans(0).has_scope());
  EXPECT_THAT(names(resources[2].scope_spans(0)), ElementsAre("5"));

  // The spans were lent: the recordables still hold them, unchanged.
  EXPECT_EQ(static_cast<SpanRecordable &>(*batch[0]).span().name(), "1");
}

// A log record outside a span, with a severity beyond the protocol's range.
TEST(LogRecordable, LeavesInvalidIdsEmptyAndUnknownSeveritiesUnspecified)
{
  LogRecordable record;
  record.SetTraceId(trace::TraceId());
  record.SetSpanId(trace::SpanId());
  record.SetSeverity(static_cast<logs::Severity>(200));
  EXPECT_TRUE(record.record().trace_id().empty());
  EXPECT_TRUE(record.record().span_id().empty());
  EXPECT_EQ(record.record().severity_number(), wire::SEVERITY_NUMBER_UNSPECIFIED);
  record.SetSeverity(logs::Severity::kFatal4);
  EXPECT_EQ(record.record().severity_number(), wire::SEVERITY_NUMBER_FATAL4);
}

// What carries nothing is left out: dropped streams, gauges never measured,
// metrics left without points. A point of another kind than its metric's
// first is skipped; a time before the epoch is sent as "not given".
TEST(MetricRequest, LeavesOutPointsAndMetricsThatCarryNothing)
{
  namespace metrics = sdk::metrics;
  const auto scope  = InstrumentationScope::Create("meter");
  const auto now    = std::chrono::system_clock::now();

  metrics::MetricData dropped;
  dropped.instrument_descriptor.name = "dropped";
  dropped.point_data_attributes.push_back({{}, metrics::DropPointData{}});

  metrics::MetricData gauge;
  gauge.instrument_descriptor.name = "gauge";
  gauge.start_time                 = std::chrono::system_clock::time_point(-std::chrono::hours(1));
  gauge.end_time                   = now;
  gauge.point_data_attributes.push_back({{{"k", "never"}}, metrics::LastValuePointData{}});
  metrics::LastValuePointData measured;
  measured.value              = 2.5;
  measured.is_lastvalue_valid = true;
  measured.sample_time        = now - std::chrono::seconds(3);
  gauge.point_data_attributes.push_back({{{"k", "measured"}}, measured});
  gauge.point_data_attributes.push_back({{{"k", "odd"}}, metrics::SumPointData{}});

  metrics::ResourceMetrics data;
  data.resource = &Resource::GetEmpty();
  data.scope_metrics.push_back({scope.get(), {dropped, gauge}});

  const MetricRequest request(data);
  EXPECT_EQ(request.count(), 1u);
  const auto &sent = request.request().resource_metrics(0).scope_metrics(0).metrics();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].name(), "gauge");
  ASSERT_EQ(sent[0].gauge().data_points_size(), 1);
  const wire::NumberDataPoint &point = sent[0].gauge().data_points(0);
  EXPECT_EQ(point.attributes(0).value().string_value(), "measured");
  EXPECT_EQ(point.value().as_double(), 2.5);
  EXPECT_EQ(point.start_time_unix_nano(), 0u);
  EXPECT_EQ(point.time_unix_nano(), UnixNanos(measured.sample_time));
}
}  // namespace
}  // namespace nerivant::exporters::nwp
