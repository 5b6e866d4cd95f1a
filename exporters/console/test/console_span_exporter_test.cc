// The console span exporter: the block written for a span, behaviour after
// shutdown, and its registry slot.

#include "nerivant/exporters/console/console_span_exporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/trace/span_data.h"

namespace
{
namespace sdk_trace = nerivant::sdk::trace;
namespace trace     = nerivant::trace;
namespace nostd     = nerivant::nostd;
using nerivant::common::AttributeValue;
using nerivant::exporter::console::ConsoleSpanExporter;

using Attributes = std::map<std::string, AttributeValue>;

// Builds a context whose trace id bytes all equal fill and whose span id bytes all equal fill + 1,
// so 0xab gives trace id abab… and span id acac…; sampled sets trace flags to 1 or 0, and the
// trace state is parsed from the given header text.
trace::SpanContext Context(std::uint8_t fill, bool sampled, const char *trace_state = "")
{
  std::uint8_t trace_id[16];
  std::uint8_t span_id[8];
  std::fill(std::begin(trace_id), std::end(trace_id), fill);
  // The cast is needed because fill + 1 is computed as int; a fill of 0xff would wrap to span id
  // bytes of 0.
  std::fill(std::begin(span_id), std::end(span_id), static_cast<std::uint8_t>(fill + 1));
  return trace::SpanContext(trace::TraceId(trace_id), trace::SpanId(span_id),
                            trace::TraceFlags(sampled ? 1 : 0), false,
                            trace::TraceState::FromHeader(trace_state));
}

// Unlike a helper that returns the result, this one asserts success itself, so callers use it only
// where the export must succeed.
void Export(ConsoleSpanExporter &exporter, std::unique_ptr<sdk_trace::Recordable> span)
{
  std::unique_ptr<sdk_trace::Recordable> batch[] = {std::move(span)};
  EXPECT_EQ(exporter.Export(batch), nerivant::sdk::common::ExportResult::kSuccess);
}
}  // namespace

TEST(ConsoleSpanExporterTest, OneReadableBlockPerSpan)
{
  const nerivant::sdk::resource::Resource resource({{"service.name", "shop"}});
  const auto scope = nerivant::sdk::instrumentationscope::InstrumentationScope::Create(
      "io.http", "1.2", "https://schema", {{"scope.attribute", true}});

  std::ostringstream out;
  ConsoleSpanExporter exporter(out);
  auto recordable              = exporter.MakeRecordable();
  const std::uint8_t parent[8] = {0, 0, 0, 0, 0, 0, 0, 9};
  // The parent id, whose only non-zero byte is the last one (9), prints zero-padded, and the trace
  // state header text is printed back verbatim on the trace_state line.
  recordable->SetIdentity(Context(0xab, true, "nrvt=th:8"), trace::SpanId(parent));
  recordable->SetName("GET /users");
  recordable->SetSpanKind(trace::SpanKind::kServer);
  recordable->SetStartTime(std::chrono::system_clock::time_point(std::chrono::seconds(1718100000)) +
                           std::chrono::nanoseconds(5));
  // The duration is printed as a plain nanosecond count, "1500 ns", not converted to a larger
  // unit.
  recordable->SetDuration(std::chrono::nanoseconds(1500));
  recordable->SetStatus(trace::StatusCode::kError, "timeout");
  recordable->SetAttribute("http.method", "GET");
  recordable->SetAttribute("http.status_code", std::int64_t{504});
  // An array attribute is printed as a bracketed, comma-separated list of quoted strings.
  const nostd::string_view tags[] = {"a", "b"};
  recordable->SetAttribute("tags", nostd::span<const nostd::string_view>(tags));
  const Attributes event_attributes = {{"retry", 2}};
  // The last argument is the event's dropped attribute count; the expected lines show it as "(1
  // attributes dropped by the span limits)" under the event.
  recordable->AddEvent("retrying",
                       std::chrono::system_clock::time_point(std::chrono::seconds(1718100001)),
                       nerivant::common::KeyValueIterableView<Attributes>(event_attributes), 1);
  // Context(0x01, false) gives the link trace id 0101… and span id 0202…, which is how the link
  // line is recognised below.
  recordable->AddLink(Context(0x01, false), nerivant::common::KeyValueIterableView<Attributes>({}),
                      0);
  // Only the first count is non-zero; it shows up as the dropped-attributes note after the span's
  // own attributes.
  recordable->SetDroppedCounts(3, 0, 0);
  recordable->SetResource(resource);
  recordable->SetInstrumentationScope(*scope);
  Export(exporter, std::move(recordable));

  const std::string text                        = out.str();
  // Not every output line is listed (section headers such as those for attributes, events and
  // links are skipped), so each line is searched for in order rather than compared to the whole
  // text.
  const std::vector<std::string> expected_lines = {
      "{\n",
      "  name          : GET /users\n",
      "  trace_id      : abababababababababababababababab\n",
      "  span_id       : acacacacacacacac\n",
      "  parent_span_id: 0000000000000009\n",
      "  trace_state   : nrvt=th:8\n",
      "  sampled       : true\n",
      "  kind          : server\n",
      "  start         : 2024-06-11T10:00:00.000000005Z\n",
      "  duration      : 1500 ns\n",
      "  status        : error \"timeout\"\n",
      "    http.method: \"GET\"\n",
      "    http.status_code: 504\n",
      "    tags: [\"a\", \"b\"]\n",
      "    (3 attributes dropped by the span limits)\n",
      "    retrying at 2024-06-11T10:00:01.000000000Z\n",
      "      retry: 2\n",
      "      (1 attributes dropped by the span limits)\n",
      "    trace_id 01010101010101010101010101010101 span_id 0202020202020202\n",
      "  scope         : io.http 1.2 (https://schema)\n",
      "    scope.attribute: true\n",
      "    service.name: \"shop\"\n",
      "}\n",
  };
  // The search starts where the previous expected line ended, so a line that is present but out of
  // order is reported as missing.
  std::size_t position = 0;
  for (const auto &line : expected_lines)
  {
    const auto found = text.find(line, position);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "in\n" << text;
    position = found + line.size();
  }
  // Requiring the position to equal the text length proves that the closing brace is the last
  // thing written, with nothing after it.
  EXPECT_EQ(position, text.size());
}

TEST(ConsoleSpanExporterTest, RootSpanAndShutdown)
{
  std::ostringstream out;
  ConsoleSpanExporter exporter(out);
  auto first = exporter.MakeRecordable();
  // A default-constructed SpanId marks a root span, which the exporter prints as "parent_span_id:
  // none".
  first->SetIdentity(Context(1, true), trace::SpanId());
  Export(exporter, std::move(first));
  EXPECT_NE(out.str().find("parent_span_id: none\n"), std::string::npos);
  // An empty trace state omits the trace_state line entirely, rather than printing it with no
  // value.
  EXPECT_EQ(out.str().find("trace_state"), std::string::npos);

  EXPECT_TRUE(exporter.Shutdown());
  // The text is captured after Shutdown so that the last check can show the refused export wrote
  // nothing.
  const std::string before                       = out.str();
  std::unique_ptr<sdk_trace::Recordable> batch[] = {exporter.MakeRecordable()};
  EXPECT_EQ(exporter.Export(batch), nerivant::sdk::common::ExportResult::kFailure);
  EXPECT_EQ(out.str(), before);
}

TEST(ConsoleSpanExporterTest, RegistrationFillsTheConsoleSlot)
{
  nerivant::sdk::configuration::Registry registry;
  nerivant::exporter::console::RegisterConsoleSpanExporterBuilder(&registry);
  ASSERT_NE(registry.GetConsoleSpanBuilder(), nullptr);
  const nerivant::sdk::configuration::ConsoleSpanExporterConfiguration model;
  const auto exporter = registry.GetConsoleSpanBuilder()->Build(&model);
  EXPECT_NE(dynamic_cast<ConsoleSpanExporter *>(exporter.get()), nullptr);
  // Registering the console builder fills only the console slot; other slots, such as the NwpHttp
  // one, stay empty.
  EXPECT_EQ(registry.GetNwpHttpSpanBuilder(), nullptr);
}
