// The console log record exporter: the block written for a record,
// behaviour after shutdown, and its registry slot.

#include "nerivant/exporters/console/console_log_record_exporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/console_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

namespace
{
namespace sdk_logs = nerivant::sdk::logs;
namespace nostd    = nerivant::nostd;
using nerivant::exporter::console::ConsoleLogRecordExporter;
using nerivant::logs::Severity;

// Wraps the single record in a one-element array, because Export takes a span of records rather
// than one; the record moves into the array, so the caller's pointer is empty afterwards and the
// result of Export is handed back unchanged.
nerivant::sdk::common::ExportResult Export(ConsoleLogRecordExporter &exporter,
                                           std::unique_ptr<sdk_logs::Recordable> record)
{
  std::unique_ptr<sdk_logs::Recordable> batch[] = {std::move(record)};
  return exporter.Export(batch);
}
}  // namespace

// Sets every field the exporter prints, then compares the whole output exactly, so any change to a
// label, its padding, the field order or the escaping fails this test.
TEST(ConsoleLogRecordExporterTest, OneReadableBlockPerRecord)
{
  const nerivant::sdk::resource::Resource resource({{"service.name", "shop"}});
  const auto scope =
      nerivant::sdk::instrumentationscope::InstrumentationScope::Create("io.http", "1.2", "", {});
  std::ostringstream out;
  ConsoleLogRecordExporter exporter(out);

  auto record = exporter.MakeRecordable();
  // A fixed time point keeps the expected text stable; adding 5 ns on the next line shows that the
  // printed timestamp keeps nanosecond precision, ending in .000000005Z.
  const std::chrono::system_clock::time_point when(std::chrono::seconds(1718100000));
  record->SetTimestamp(when + std::chrono::nanoseconds(5));
  record->SetObservedTimestamp(when + std::chrono::seconds(1));
  record->SetSeverity(Severity::kWarn);
  // The body holds quotes so that the test checks they come out backslash-escaped inside the
  // quoted body value.
  record->SetBody("disk \"almost\" full");
  record->SetEventName("disk.usage");
  // Sixteen 0xab bytes print as 32 lowercase hex digits; the span id, whose only non-zero byte is
  // the last one (9), prints as 16 digits with leading zeros kept.
  const std::uint8_t trace_id[16] = {0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab,
                                     0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab, 0xab};
  const std::uint8_t span_id[8]   = {0, 0, 0, 0, 0, 0, 0, 9};
  record->SetTraceId(nerivant::trace::TraceId(trace_id));
  record->SetSpanId(nerivant::trace::SpanId(span_id));
  // Flags value 1 is the sampled bit, which appears as "sampled : true" in the expected block.
  record->SetTraceFlags(nerivant::trace::TraceFlags(1));
  record->SetAttribute("disk", "/var");
  // The string attribute is printed quoted and the integer bare, each on its own indented line
  // under "attributes".
  record->SetAttribute("percent", 97);
  // The dropped count does not become an attribute; it is printed as a separate note after the
  // attribute lines.
  record->SetDroppedAttributesCount(2);
  record->SetResource(resource);
  record->SetInstrumentationScope(*scope);
  EXPECT_EQ(Export(exporter, std::move(record)), nerivant::sdk::common::ExportResult::kSuccess);

  EXPECT_EQ(out.str(),
            "{\n"
            "  timestamp         : 2024-06-11T10:00:00.000000005Z\n"
            "  observed_timestamp: 2024-06-11T10:00:01.000000000Z\n"
            "  severity          : 13 WARN\n"
            "  body              : \"disk \\\"almost\\\" full\"\n"
            "  event_name        : disk.usage\n"
            "  trace_id          : abababababababababababababababab\n"
            "  span_id           : 0000000000000009\n"
            "  sampled           : true\n"
            "  attributes        :\n"
            "    disk: \"/var\"\n"
            "    percent: 97\n"
            "    (2 attributes dropped by the log record limits)\n"
            "  scope             : io.http 1.2\n"
            "  resource          :\n"
            "    service.name: \"shop\"\n"
            "}\n");
}

// A bare record shows no body, event or trace context; after Shutdown
// nothing more is written.
TEST(ConsoleLogRecordExporterTest, BareRecordAndShutdown)
{
  std::ostringstream out;
  ConsoleLogRecordExporter exporter(out);
  EXPECT_EQ(Export(exporter, exporter.MakeRecordable()),
            nerivant::sdk::common::ExportResult::kSuccess);
  const std::string bare = out.str();
  // A record with nothing set still gets a severity line, showing the raw value 0 with no severity
  // name after it.
  EXPECT_NE(bare.find("  severity          : 0\n"), std::string::npos) << bare;
  // These labels must be missing entirely, not printed with an empty value, because find searches
  // the whole text for the bare word.
  for (const char *absent : {"body", "event_name", "trace_id", "scope", "resource"})
  {
    EXPECT_EQ(bare.find(absent), std::string::npos) << absent;
  }
  // ForceFlush reports true while the exporter is running and false once it has been shut down.
  EXPECT_TRUE(exporter.ForceFlush());
  EXPECT_TRUE(exporter.Shutdown());
  // After Shutdown, Export returns kFailure, and the next check shows that the stream gained no
  // text.
  EXPECT_EQ(Export(exporter, exporter.MakeRecordable()),
            nerivant::sdk::common::ExportResult::kFailure);
  EXPECT_FALSE(exporter.ForceFlush());
  EXPECT_EQ(out.str(), bare);
}

TEST(ConsoleLogRecordExporterTest, FillsTheConsoleSlot)
{
  nerivant::sdk::configuration::Registry registry;
  // A fresh registry has an empty console slot, so the non-null check after registration shows
  // that registration filled it.
  EXPECT_EQ(registry.GetConsoleLogRecordBuilder(), nullptr);
  nerivant::exporter::console::RegisterConsoleLogRecordExporterBuilder(&registry);
  ASSERT_NE(registry.GetConsoleLogRecordBuilder(), nullptr);
  const nerivant::sdk::configuration::ConsoleLogRecordExporterConfiguration model;
  // Building from a default configuration model must yield an exporter whose dynamic type is
  // ConsoleLogRecordExporter, which the dynamic_cast confirms.
  auto exporter = registry.GetConsoleLogRecordBuilder()->Build(&model);
  EXPECT_NE(dynamic_cast<ConsoleLogRecordExporter *>(exporter.get()), nullptr);
}
