/*
 * Turns each exported log record into one readable text block and writes the blocks to a stream.
 * Export hands the records, Block, the mutex and the shutdown flag to detail::WriteBlocks, which
 * keeps only LogRecordData records (the type MakeRecordable hands out), joins their blocks and
 * writes them with one call. ForceFlush and Shutdown go through the same mutex and flag. The
 * builder placed in a configuration registry makes exporters that write to std::cout, or to a
 * stream that discards everything when the registry is a dry run.
 */
#include "nerivant/exporters/console/console_log_record_exporter.h"

#include <iostream>
#include <sstream>
#include <string>

#include "console_text.h"
#include "nerivant/sdk/configuration/console_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/logs/log_record_data.h"

namespace nerivant::inline v1::exporter::console
{
namespace
{
using sdk::logs::LogRecordData;

// The labels' width: that of "observed_timestamp".
constexpr std::size_t kLabelWidth = 18;

std::string Block(const LogRecordData &record)
{
  std::ostringstream out;
  // Each labelled line starts with the padded label and one space, so every value starts in the
  // same column; returning the stream lets the value be chained right after the call.
  auto line = [&](const char *label) -> std::ostream &
  {
    detail::PrintLabel(out, label, kLabelWidth);
    return out << ' ';
  };
  out << "{\n";
  line("timestamp") << detail::Utc(record.GetTimestamp()) << '\n';
  line("observed_timestamp") << detail::Utc(record.GetObservedTimestamp()) << '\n';
  // Severity is written as its number, then the severity text only when one is set, e.g. "9 INFO".
  line("severity") << static_cast<int>(record.GetSeverity());
  if (!record.GetSeverityText().empty())
  {
    out << ' ' << record.GetSeverityText();
  }
  out << '\n';
  // The body, event name and trace lines appear only when present; the trace lines depend on a
  // valid trace id alone, so the span id and sampled flag are printed with it.
  if (const auto *body = record.GetBody())
  {
    line("body");
    detail::PrintValue(out, *body);
    out << '\n';
  }
  if (!record.GetEventName().empty())
  {
    line("event_name") << record.GetEventName() << '\n';
  }
  if (record.GetTraceId().IsValid())
  {
    line("trace_id") << detail::Hex(record.GetTraceId()) << '\n';
    line("span_id") << detail::Hex(record.GetSpanId()) << '\n';
    line("sampled") << (record.GetTraceFlags().IsSampled() ? "true" : "false") << '\n';
  }
  // The attributes label is always written, even when there are none, followed by one indented
  // line per attribute.
  detail::PrintLabel(out, "attributes", kLabelWidth);
  out << '\n';
  detail::PrintAttributeLines(out, record.GetAttributes(), "    ");
  if (record.GetDroppedAttributesCount() > 0)
  {
    out << "    (" << record.GetDroppedAttributesCount()
        << " attributes dropped by the log record limits)\n";
  }
  detail::PrintScopeAndResource(out, record.GetInstrumentationScope(), record.GetResource(),
                                kLabelWidth);
  out << "}\n";
  return out.str();
}

class ConsoleLogRecordExporterBuilder final
    : public sdk::configuration::ConsoleLogRecordExporterBuilder
{
public:
  // The registry is kept only so Build can ask whether this is a dry run.
  explicit ConsoleLogRecordExporterBuilder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  // The configuration entry is ignored; built exporters differ only in the stream they get.
  std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const sdk::configuration::ConsoleLogRecordExporterConfiguration *) const override
  {
    return ConsoleLogRecordExporterFactory::Create(detail::BuildStream(registry_));
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

ConsoleLogRecordExporter::ConsoleLogRecordExporter() : ConsoleLogRecordExporter(std::cout) {}

ConsoleLogRecordExporter::ConsoleLogRecordExporter(std::ostream &out) : out_(out) {}

std::unique_ptr<sdk::logs::Recordable> ConsoleLogRecordExporter::MakeRecordable() noexcept
{
  // Export prints only LogRecordData, so the recordables made here are the ones it can print.
  return std::make_unique<LogRecordData>();
}

sdk::common::ExportResult ConsoleLogRecordExporter::Export(
    const nostd::span<std::unique_ptr<sdk::logs::Recordable>> &records) noexcept
{
  return detail::WriteBlocks<LogRecordData>(out_, mutex_, shutdown_, records, Block);
}

bool ConsoleLogRecordExporter::ForceFlush(Timeout) noexcept
{
  return detail::FlushStream(out_, mutex_, shutdown_);
}

bool ConsoleLogRecordExporter::Shutdown(Timeout) noexcept
{
  // Once this has run, Export fails without writing, and ForceFlush still flushes but returns
  // false.
  return detail::ShutdownStream(out_, mutex_, shutdown_);
}

std::unique_ptr<sdk::logs::LogRecordExporter> ConsoleLogRecordExporterFactory::Create()
{
  return std::make_unique<ConsoleLogRecordExporter>();
}

std::unique_ptr<sdk::logs::LogRecordExporter> ConsoleLogRecordExporterFactory::Create(
    std::ostream &out)
{
  return std::make_unique<ConsoleLogRecordExporter>(out);
}

void RegisterConsoleLogRecordExporterBuilder(sdk::configuration::Registry *registry)
{
  // Replaces whatever builder the slot held; the builder keeps the raw registry pointer, so the
  // registry must outlive it.
  registry->SetConsoleLogRecordBuilder(std::make_unique<ConsoleLogRecordExporterBuilder>(registry));
}
}  // namespace nerivant::inline v1::exporter::console
