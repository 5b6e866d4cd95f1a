/*
 * Formats each span as one readable text block and writes the blocks to a stream through the
 * shared console helpers. Export hands the spans, Block, the mutex and the shutdown flag to
 * detail::WriteBlocks, which keeps only SpanData records (the type MakeRecordable returns), joins
 * their blocks and writes them with one call. ForceFlush and Shutdown share the same mutex and
 * flag. The builder registered on the configuration registry makes exporters that write to
 * std::cout, or to a stream that discards everything when the registry is a dry run.
 */
#include "nerivant/exporters/console/console_span_exporter.h"

#include <iostream>
#include <sstream>
#include <string>

#include "console_text.h"
#include "nerivant/sdk/configuration/console_span_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/trace/span_data.h"

namespace nerivant::inline v1::exporter::console
{
namespace
{
using sdk::trace::SpanData;

// Zero counts print nothing; e.g. 3 dropped attributes add "(3 attributes dropped by the span
// limits)" under the given indent.
void PrintDropped(std::ostream &out, const char *what, std::uint32_t count, const char *indent)
{
  if (count > 0)
  {
    out << indent << "(" << count << " " << what << " dropped by the span limits)\n";
  }
}

std::string Block(const SpanData &span)
{
  std::ostringstream out;
  out << "{\n";
  // Labels are padded by hand to 14 columns, e.g. "name" plus ten spaces, the same width later
  // passed to PrintScopeAndResource so its colons line up.
  out << "  name          : " << span.GetName() << '\n';
  out << "  trace_id      : " << detail::Hex(span.GetTraceId()) << '\n';
  out << "  span_id       : " << detail::Hex(span.GetSpanId()) << '\n';
  // A parent id that is not valid, as for a root span, prints "none" instead of hex.
  out << "  parent_span_id: "
      << (span.GetParentSpanId().IsValid() ? detail::Hex(span.GetParentSpanId())
                                           : std::string("none"))
      << '\n';
  // trace_state() is dereferenced without a null check, so the span context must hold one; the
  // line appears only when the state has entries.
  const auto &state = span.GetSpanContext().trace_state();
  if (!state->Empty())
  {
    out << "  trace_state   : " << state->ToHeader() << '\n';
  }
  out << "  sampled       : " << (span.GetSpanContext().IsSampled() ? "true" : "false") << '\n';
  out << "  kind          : " << nerivant::trace::SpanKindName(span.GetSpanKind()) << '\n';
  out << "  start         : " << detail::Utc(span.GetStartTime()) << '\n';
  // The duration's raw count is written followed by the "ns" unit.
  out << "  duration      : " << span.GetDuration().count() << " ns\n";
  out << "  status        : " << nerivant::trace::StatusCodeName(span.GetStatus());
  if (!span.GetStatusDescription().empty())
  {
    out << " \"" << span.GetStatusDescription() << '"';
  }
  out << '\n';
  out << "  attributes    :\n";
  detail::PrintAttributeLines(out, span.GetAttributes(), "    ");
  PrintDropped(out, "attributes", span.GetDroppedAttributesCount(), "    ");
  out << "  events        :\n";
  // Each event gets its name and UTC time, its attributes two spaces deeper, and its own dropped
  // count; the span's dropped event count follows the whole list.
  for (const auto &event : span.GetEvents())
  {
    out << "    " << event.name << " at " << detail::Utc(event.timestamp) << '\n';
    detail::PrintAttributeLines(out, event.attributes, "      ");
    PrintDropped(out, "attributes", event.dropped_attributes_count, "      ");
  }
  PrintDropped(out, "events", span.GetDroppedEventsCount(), "    ");
  out << "  links         :\n";
  // A link shows only the linked trace and span ids, then its attributes and dropped count.
  for (const auto &link : span.GetLinks())
  {
    out << "    trace_id " << detail::Hex(link.span_context.trace_id()) << " span_id "
        << detail::Hex(link.span_context.span_id()) << '\n';
    detail::PrintAttributeLines(out, link.attributes, "      ");
    PrintDropped(out, "attributes", link.dropped_attributes_count, "      ");
  }
  PrintDropped(out, "links", span.GetDroppedLinksCount(), "    ");
  // 14 matches the hand-padded label width above, so the scope and resource colons align with the
  // rest.
  detail::PrintScopeAndResource(out, span.GetInstrumentationScope(), span.GetResource(), 14);
  out << "}\n";
  return out.str();
}

class ConsoleSpanExporterBuilder final : public sdk::configuration::ConsoleSpanExporterBuilder
{
public:
  explicit ConsoleSpanExporterBuilder(const sdk::configuration::Registry *registry)
      : registry_(registry)
  {
  }

  // The configuration entry is ignored; built exporters differ only in the stream they get.
  std::unique_ptr<sdk::trace::SpanExporter> Build(
      const sdk::configuration::ConsoleSpanExporterConfiguration *) const override
  {
    return ConsoleSpanExporterFactory::Create(detail::BuildStream(registry_));
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

ConsoleSpanExporter::ConsoleSpanExporter() : ConsoleSpanExporter(std::cout) {}

ConsoleSpanExporter::ConsoleSpanExporter(std::ostream &out) : out_(out) {}

std::unique_ptr<sdk::trace::Recordable> ConsoleSpanExporter::MakeRecordable() noexcept
{
  // Export prints only SpanData, so the recordables made here are the ones it can print.
  return std::make_unique<SpanData>();
}

sdk::common::ExportResult ConsoleSpanExporter::Export(
    const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept
{
  return detail::WriteBlocks<SpanData>(out_, mutex_, shutdown_, spans, Block);
}

bool ConsoleSpanExporter::ForceFlush(Timeout) noexcept
{
  return detail::FlushStream(out_, mutex_, shutdown_);
}

bool ConsoleSpanExporter::Shutdown(Timeout) noexcept
{
  // Once this has run, Export fails without writing, and ForceFlush still flushes but returns
  // false.
  return detail::ShutdownStream(out_, mutex_, shutdown_);
}

std::unique_ptr<sdk::trace::SpanExporter> ConsoleSpanExporterFactory::Create()
{
  return std::make_unique<ConsoleSpanExporter>();
}

std::unique_ptr<sdk::trace::SpanExporter> ConsoleSpanExporterFactory::Create(std::ostream &out)
{
  return std::make_unique<ConsoleSpanExporter>(out);
}

void RegisterConsoleSpanExporterBuilder(sdk::configuration::Registry *registry)
{
  // Replaces whatever builder the slot held; the builder keeps the raw registry pointer, so the
  // registry must outlive it.
  registry->SetConsoleSpanBuilder(std::make_unique<ConsoleSpanExporterBuilder>(registry));
}
}  // namespace nerivant::inline v1::exporter::console
