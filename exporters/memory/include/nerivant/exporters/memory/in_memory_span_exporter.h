#pragma once

// The in-memory span exporter: keeps exported spans where a test can read
// them, and registers itself in whichever exporter slot a test needs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/exporters/memory/record_store.h"
#include "nerivant/sdk/trace/span_data.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
class Registry;
}  // namespace nerivant::inline v1::sdk::configuration

namespace nerivant::inline v1::exporter::memory
{
// The spans collected by one or more in-memory exporters, oldest first.
// Shared between the exporters, which add, and the test, which reads; every
// operation is thread-safe. The store owns copies of the resources and
// scopes of its spans, so they stay readable after the tracer provider that
// made them is gone, for as long as the store lives.
class InMemorySpanData : public detail::RecordStore<sdk::trace::SpanData>
{
public:
  // Copies of the spans collected so far.
  std::vector<sdk::trace::SpanData> GetSpans() const { return Get(); }
  // The spans collected so far, which leave the store.
  std::vector<sdk::trace::SpanData> TakeSpans() { return Take(); }
};

// Adds every span it exports to its store. After Shutdown, Export fails and
// adds nothing.
class InMemorySpanExporter final : public sdk::trace::SpanExporter
{
public:
  // A null store makes a new one (see GetData).
  explicit InMemorySpanExporter(std::shared_ptr<InMemorySpanData> data = nullptr);

  const std::shared_ptr<InMemorySpanData> &GetData() const noexcept { return writer_.store(); }

  std::unique_ptr<sdk::trace::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  detail::StoreWriter<InMemorySpanData, sdk::trace::SpanData> writer_;
};

class InMemorySpanExporterFactory
{
public:
  static std::unique_ptr<sdk::trace::SpanExporter> Create(
      std::shared_ptr<InMemorySpanData> data = nullptr);
};

// The span exporter slots of the registry.
enum class SpanExporterSlot : std::uint8_t
{
  kNwpHttp,
  kNwpGrpc,
  kNwpFile,
  kConsole,
};

// Fills `slot` with a builder whose exporters all collect into `data`, so a
// test can build a configuration naming an exporter that does not ship (or
// should not run) and read what it would have sent. Replaces what the slot
// held.
void SetInMemorySpanExporterBuilder(sdk::configuration::Registry *registry,
                                    SpanExporterSlot slot,
                                    std::shared_ptr<InMemorySpanData> data);

// The same for an exporter written under its own name in the configuration.
void SetInMemoryExtensionSpanExporterBuilder(sdk::configuration::Registry *registry,
                                             const std::string &name,
                                             std::shared_ptr<InMemorySpanData> data);
}  // namespace nerivant::inline v1::exporter::memory
