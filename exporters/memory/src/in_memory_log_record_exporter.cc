/*
 * Lets tests capture exported log records in memory. Each InMemoryLogRecordExporter creates
 * LogRecordData recordables for the SDK and forwards export, flush and shutdown to writer_, which
 * fills a shared InMemoryLogRecordData. The factory and the registry functions pass one store
 * along, so every exporter they make writes into it. The registry functions install builders that
 * ignore their configuration and build an in-memory exporter in the HTTP, gRPC, file or console
 * slot, or under an extension name.
 */
#include "nerivant/exporters/memory/in_memory_log_record_exporter.h"

#include <utility>

#include "nerivant/sdk/configuration/console_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporter::memory
{
namespace
{
using sdk::logs::LogRecordData;

// Fixes the exporter and store types of the shared builder template, so each slot below only names
// its builder interface and configuration model.
template <class Interface, class Model>
std::unique_ptr<Interface> MakeBuilder(std::shared_ptr<InMemoryLogRecordData> data)
{
  return detail::InMemoryBuilder<Interface, Model, InMemoryLogRecordExporter,
                                 InMemoryLogRecordData>::Make(std::move(data));
}
}  // namespace

// A null store is replaced by a fresh one, so an exporter made without data still has a store of
// its own to collect into.
InMemoryLogRecordExporter::InMemoryLogRecordExporter(std::shared_ptr<InMemoryLogRecordData> data)
    : writer_(data ? std::move(data) : std::make_shared<InMemoryLogRecordData>())
{
}

std::unique_ptr<sdk::logs::Recordable> InMemoryLogRecordExporter::MakeRecordable() noexcept
{
  // The SDK fills this recordable and hands it back to Export; it is a LogRecordData, the type the
  // store's records are read as, so it can be kept as it is.
  return std::make_unique<LogRecordData>();
}

sdk::common::ExportResult InMemoryLogRecordExporter::Export(
    const nostd::span<std::unique_ptr<sdk::logs::Recordable>> &records) noexcept
{
  // Fails once Shutdown has run; otherwise each record moves into the store, repointed at the
  // store's copies of its resource and scope.
  return writer_.Export(records);
}

bool InMemoryLogRecordExporter::ForceFlush(Timeout) noexcept
{
  return writer_.ForceFlush();
}

bool InMemoryLogRecordExporter::Shutdown(Timeout) noexcept
{
  return writer_.Shutdown();
}

std::unique_ptr<sdk::logs::LogRecordExporter> InMemoryLogRecordExporterFactory::Create(
    std::shared_ptr<InMemoryLogRecordData> data)
{
  return std::make_unique<InMemoryLogRecordExporter>(std::move(data));
}

void SetInMemoryLogRecordExporterBuilder(sdk::configuration::Registry *registry,
                                         LogRecordExporterSlot slot,
                                         std::shared_ptr<InMemoryLogRecordData> data)
{
  namespace config = sdk::configuration;
  // Only the chosen slot gets a builder; a value outside the four cases registers nothing, and
  // data is moved into exactly one builder.
  switch (slot)
  {
    case LogRecordExporterSlot::kNwpHttp:
      registry->SetNwpHttpLogRecordBuilder(
          MakeBuilder<config::NwpHttpLogRecordExporterBuilder,
                      config::NwpHttpLogRecordExporterConfiguration>(std::move(data)));
      break;
    case LogRecordExporterSlot::kNwpGrpc:
      registry->SetNwpGrpcLogRecordBuilder(
          MakeBuilder<config::NwpGrpcLogRecordExporterBuilder,
                      config::NwpGrpcLogRecordExporterConfiguration>(std::move(data)));
      break;
    case LogRecordExporterSlot::kNwpFile:
      registry->SetNwpFileLogRecordBuilder(
          MakeBuilder<config::NwpFileLogRecordExporterBuilder,
                      config::NwpFileLogRecordExporterConfiguration>(std::move(data)));
      break;
    case LogRecordExporterSlot::kConsole:
      registry->SetConsoleLogRecordBuilder(
          MakeBuilder<config::ConsoleLogRecordExporterBuilder,
                      config::ConsoleLogRecordExporterConfiguration>(std::move(data)));
      break;
  }
}

void SetInMemoryExtensionLogRecordExporterBuilder(sdk::configuration::Registry *registry,
                                                  const std::string &name,
                                                  std::shared_ptr<InMemoryLogRecordData> data)
{
  // The builder ignores the extension configuration, including its name; only the name given here
  // selects it.
  registry->SetExtensionLogRecordExporterBuilder(
      name,
      MakeBuilder<sdk::configuration::ExtensionLogRecordExporterBuilder,
                  sdk::configuration::ExtensionLogRecordExporterConfiguration>(std::move(data)));
}
}  // namespace nerivant::inline v1::exporter::memory
