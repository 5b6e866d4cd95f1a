#include "nerivant/exporters/console/console_span_exporter.h"

#include <time.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

#include "nerivant/sdk/configuration/console_span_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/trace/span_data.h"

namespace nerivant::inline v1::exporter::console
{
namespace
{
using sdk::common::OwnedAttributeValue;
using sdk::trace::SpanData;

template <class Id>
std::string Hex(const Id &id)
{
  char text[2 * Id::kSize];
  id.ToLowerBase16(nostd::span<char, 2 * Id::kSize>(text, sizeof text));
  return std::string(text, sizeof text);
}

const char *KindName(nerivant::trace::SpanKind kind)
{
  switch (kind)
  {
    case nerivant::trace::SpanKind::kInternal:
      return "internal";
    case nerivant::trace::SpanKind::kServer:
      return "server";
    case nerivant::trace::SpanKind::kClient:
      return "client";
    case nerivant::trace::SpanKind::kProducer:
      return "producer";
    case nerivant::trace::SpanKind::kConsumer:
      return "consumer";
  }
  return "unknown";
}

const char *StatusName(nerivant::trace::StatusCode code)
{
  switch (code)
  {
    case nerivant::trace::StatusCode::kUnset:
      return "unset";
    case nerivant::trace::StatusCode::kOk:
      return "ok";
    case nerivant::trace::StatusCode::kError:
      return "error";
  }
  return "unknown";
}

// "2024-06-11T10:00:00.123456789Z"
std::string Utc(std::chrono::system_clock::time_point time)
{
  const auto since_epoch = time.time_since_epoch();
  auto seconds           = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds);
  if (nanos.count() < 0)
  {
    seconds -= std::chrono::seconds(1);
    nanos += std::chrono::seconds(1);
  }
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm parts{};
  ::gmtime_r(&whole, &parts);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09lldZ", static_cast<long long>(nanos.count()));
  return std::string(text, length) + fraction;
}

void PrintScalar(std::ostream &out, const std::string &value)
{
  out << '"' << value << '"';
}
template <class T>
void PrintScalar(std::ostream &out, const T &value)
{
  if constexpr (std::is_same_v<T, bool>)
  {
    out << (value ? "true" : "false");
  }
  else if constexpr (std::is_same_v<T, std::uint8_t>)
  {
    out << static_cast<unsigned>(value);
  }
  else
  {
    out << value;
  }
}

void PrintValue(std::ostream &out, const OwnedAttributeValue &value)
{
  std::visit(
      [&](const auto &v)
      {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>)
        {
          PrintScalar(out, v);
        }
        else
        {
          out << '[';
          bool first = true;
          for (const auto &element : v)
          {
            out << (first ? "" : ", ");
            first = false;
            PrintScalar(out, static_cast<typename T::value_type>(element));
          }
          out << ']';
        }
      },
      value);
}

template <class Attributes>
void PrintAttributes(std::ostream &out, const Attributes &attributes, const char *indent)
{
  for (const auto &[key, value] : attributes)
  {
    out << indent << key << ": ";
    PrintValue(out, value);
    out << '\n';
  }
}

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
  out << "  name          : " << span.GetName() << '\n';
  out << "  trace_id      : " << Hex(span.GetTraceId()) << '\n';
  out << "  span_id       : " << Hex(span.GetSpanId()) << '\n';
  out << "  parent_span_id: "
      << (span.GetParentSpanId().IsValid() ? Hex(span.GetParentSpanId()) : std::string("none"))
      << '\n';
  const auto &state = span.GetSpanContext().trace_state();
  if (!state->Empty())
  {
    out << "  trace_state   : " << state->ToHeader() << '\n';
  }
  out << "  sampled       : " << (span.GetSpanContext().IsSampled() ? "true" : "false") << '\n';
  out << "  kind          : " << KindName(span.GetSpanKind()) << '\n';
  out << "  start         : " << Utc(span.GetStartTime()) << '\n';
  out << "  duration      : " << span.GetDuration().count() << " ns\n";
  out << "  status        : " << StatusName(span.GetStatus());
  if (!span.GetStatusDescription().empty())
  {
    out << " \"" << span.GetStatusDescription() << '"';
  }
  out << '\n';
  out << "  attributes    :\n";
  PrintAttributes(out, span.GetAttributes(), "    ");
  PrintDropped(out, "attributes", span.GetDroppedAttributesCount(), "    ");
  out << "  events        :\n";
  for (const auto &event : span.GetEvents())
  {
    out << "    " << event.name << " at " << Utc(event.timestamp) << '\n';
    PrintAttributes(out, event.attributes, "      ");
    PrintDropped(out, "attributes", event.dropped_attributes_count, "      ");
  }
  PrintDropped(out, "events", span.GetDroppedEventsCount(), "    ");
  out << "  links         :\n";
  for (const auto &link : span.GetLinks())
  {
    out << "    trace_id " << Hex(link.span_context.trace_id()) << " span_id "
        << Hex(link.span_context.span_id()) << '\n';
    PrintAttributes(out, link.attributes, "      ");
    PrintDropped(out, "attributes", link.dropped_attributes_count, "      ");
  }
  PrintDropped(out, "links", span.GetDroppedLinksCount(), "    ");
  if (const auto *scope = span.GetInstrumentationScope())
  {
    out << "  scope         : " << scope->GetName();
    if (!scope->GetVersion().empty())
    {
      out << ' ' << scope->GetVersion();
    }
    if (!scope->GetSchemaURL().empty())
    {
      out << " (" << scope->GetSchemaURL() << ')';
    }
    out << '\n';
    PrintAttributes(out, scope->GetAttributes(), "    ");
  }
  if (const auto *resource = span.GetResource())
  {
    out << "  resource      :\n";
    PrintAttributes(out, resource->GetAttributes(), "    ");
  }
  out << "}\n";
  return out.str();
}

class ConsoleSpanExporterBuilder final : public sdk::configuration::ConsoleSpanExporterBuilder
{
public:
  std::unique_ptr<sdk::trace::SpanExporter> Build(
      const sdk::configuration::ConsoleSpanExporterConfiguration *) const override
  {
    return ConsoleSpanExporterFactory::Create();
  }
};
}  // namespace

ConsoleSpanExporter::ConsoleSpanExporter() : ConsoleSpanExporter(std::cout) {}

ConsoleSpanExporter::ConsoleSpanExporter(std::ostream &out) : out_(out) {}

std::unique_ptr<sdk::trace::Recordable> ConsoleSpanExporter::MakeRecordable() noexcept
{
  return std::make_unique<SpanData>();
}

sdk::common::ExportResult ConsoleSpanExporter::Export(
    const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept
{
  try
  {
    std::string text;
    for (const auto &span : spans)
    {
      if (const auto *data = dynamic_cast<const SpanData *>(span.get()))
      {
        text += Block(*data);
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutdown_)
    {
      return sdk::common::ExportResult::kFailure;
    }
    out_ << text << std::flush;
    return out_ ? sdk::common::ExportResult::kSuccess : sdk::common::ExportResult::kFailure;
  }
  catch (...)
  {
    return sdk::common::ExportResult::kFailure;
  }
}

bool ConsoleSpanExporter::ForceFlush(Timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  out_.flush();
  return !shutdown_;
}

bool ConsoleSpanExporter::Shutdown(Timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  out_.flush();
  shutdown_ = true;
  return true;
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
  registry->SetConsoleSpanBuilder(std::make_unique<ConsoleSpanExporterBuilder>());
}
}  // namespace nerivant::inline v1::exporter::console
