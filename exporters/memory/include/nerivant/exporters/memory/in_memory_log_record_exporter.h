#pragma once

// The in-memory log record exporter: keeps exported records where a test
// can read them, and registers itself in whichever exporter slot a test
// needs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/exporters/memory/record_store.h"
#include "nerivant/sdk/logs/log_record_data.h"
#include "nerivant/sdk/logs/log_record_exporter.h"

namespace nerivant::inline v1::sdk::configuration
{
class Registry;
}  // namespace nerivant::inline v1::sdk::configuration

namespace nerivant::inline v1::exporter::memory
{
// The log records collected by one or more in-memory exporters, oldest
// first. Shared between the exporters, which add, and the test, which
// reads; every operation is thread-safe. The store owns copies of the
// resources and scopes of its records, so they stay readable after the
// logger provider that made them is gone, for as long as the store lives.
class InMemoryLogRecordData : public detail::RecordStore<sdk::logs::LogRecordData>
{
public:
  // Copies of the records collected so far.
  std::vector<sdk::logs::LogRecordData> GetRecords() const { return Get(); }
  // The records collected so far, which leave the store.
  std::vector<sdk::logs::LogRecordData> TakeRecords() { return Take(); }
};

// Adds every record it exports to its store. After Shutdown, Export fails
// and adds nothing.
class InMemoryLogRecordExporter final : public sdk::logs::LogRecordExporter
{
public:
  // A null store makes a new one (see GetData).
  explicit InMemoryLogRecordExporter(std::shared_ptr<InMemoryLogRecordData> data = nullptr);

  const std::shared_ptr<InMemoryLogRecordData> &GetData() const noexcept { return writer_.store(); }

  std::unique_ptr<sdk::logs::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::logs::Recordable>> &records) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  detail::StoreWriter<InMemoryLogRecordData, sdk::logs::LogRecordData> writer_;
};

class InMemoryLogRecordExporterFactory
{
public:
  static std::unique_ptr<sdk::logs::LogRecordExporter> Create(
      std::shared_ptr<InMemoryLogRecordData> data = nullptr);
};

// The log record exporter slots of the registry.
enum class LogRecordExporterSlot : std::uint8_t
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
void SetInMemoryLogRecordExporterBuilder(sdk::configuration::Registry *registry,
                                         LogRecordExporterSlot slot,
                                         std::shared_ptr<InMemoryLogRecordData> data);

// The same for an exporter written under its own name in the configuration.
void SetInMemoryExtensionLogRecordExporterBuilder(sdk::configuration::Registry *registry,
                                                  const std::string &name,
                                                  std::shared_ptr<InMemoryLogRecordData> data);
}  // namespace nerivant::inline v1::exporter::memory
