#pragma once

// The in-memory span exporter: keeps exported spans where a test can read
// them, and registers itself in whichever exporter slot a test needs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"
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
class InMemorySpanData
{
public:
  // Copies of the spans collected so far.
  std::vector<sdk::trace::SpanData> GetSpans() const;
  // The spans collected so far, which leave the store.
  std::vector<sdk::trace::SpanData> TakeSpans();
  void Clear();
  std::size_t Size() const;

private:
  friend class InMemorySpanExporter;

  // `span`'s resource and scope must already point at copies the store owns.
  void Add(std::unique_ptr<sdk::trace::SpanData> span);
  const sdk::resource::Resource *Keep(const sdk::resource::Resource &resource);
  const sdk::instrumentationscope::InstrumentationScope *Keep(
      const sdk::instrumentationscope::InstrumentationScope &scope);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<sdk::trace::SpanData>> spans_;
  // Every copy handed out stays until the store goes: spans taken or copied
  // out of the store still point at them.
  std::vector<std::unique_ptr<sdk::resource::Resource>> resources_;
  std::vector<std::unique_ptr<sdk::instrumentationscope::InstrumentationScope>> scopes_;
};

// Adds every span it exports to its store. After Shutdown, Export fails and
// adds nothing.
class InMemorySpanExporter final : public sdk::trace::SpanExporter
{
public:
  // A null store makes a new one (see GetData).
  explicit InMemorySpanExporter(std::shared_ptr<InMemorySpanData> data = nullptr);
  ~InMemorySpanExporter() override;

  const std::shared_ptr<InMemorySpanData> &GetData() const noexcept { return data_; }

  std::unique_ptr<sdk::trace::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  template <class T>
  const T *CopyOf(const T *original);

  std::shared_ptr<InMemorySpanData> data_;
  std::mutex mutex_;
  bool shutdown_ = false;
  // The store's copies of the resources and scopes seen, by the address of
  // the original. An address is stable while this exporter lives, because
  // its tracer provider owns both the exporter and the originals; a store
  // shared with later providers cannot be keyed that way.
  std::vector<std::pair<const void *, const void *>> copies_;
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
