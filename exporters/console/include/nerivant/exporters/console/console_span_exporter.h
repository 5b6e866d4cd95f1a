#pragma once

// The console span exporter: one readable block of text per span, for
// seeing telemetry flow while setting things up.

#include <iosfwd>
#include <memory>
#include <mutex>

#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
class Registry;
}  // namespace nerivant::inline v1::sdk::configuration

namespace nerivant::inline v1::exporter::console
{
// Writes each exported span as one block: name, trace and span ids, parent,
// kind, start (UTC) and duration, status, attributes, events, links (with
// the counts the span limits dropped), scope and resource. A block is
// written with one call, so blocks of several exporters sharing a stream do
// not interleave. After Shutdown, Export fails and writes nothing.
class ConsoleSpanExporter final : public sdk::trace::SpanExporter
{
public:
  // REQUIRES: `out` outlives the exporter. Default: std::cout.
  ConsoleSpanExporter();
  explicit ConsoleSpanExporter(std::ostream &out);

  std::unique_ptr<sdk::trace::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  std::ostream &out_;
  std::mutex mutex_;
  bool shutdown_ = false;
};

class ConsoleSpanExporterFactory
{
public:
  static std::unique_ptr<sdk::trace::SpanExporter> Create();
  static std::unique_ptr<sdk::trace::SpanExporter> Create(std::ostream &out);
};

// Fills the registry's console span exporter slot with a builder of
// exporters writing to std::cout, replacing what the slot held.
void RegisterConsoleSpanExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporter::console
