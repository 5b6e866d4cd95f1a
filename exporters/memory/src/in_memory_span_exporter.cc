/*
 * Lets tests capture finished spans in memory. Each InMemorySpanExporter creates SpanData
 * recordables for the SDK and forwards export, flush and shutdown to writer_, which fills a shared
 * InMemorySpanData. The factory and the registry functions pass one store along, so every exporter
 * they make writes into it. The registry builders ignore their configuration and build an
 * in-memory exporter in the HTTP, gRPC, file or console slot, or under an extension name.
 */
#include "nerivant/exporters/memory/in_memory_span_exporter.h"

#include <utility>

#include "nerivant/sdk/configuration/console_span_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporter::memory
{
namespace
{
using sdk::trace::SpanData;

// Fixes the exporter and store types of the shared builder template, so each slot below only names
// its builder interface and configuration model.
template <class Interface, class Model>
std::unique_ptr<Interface> MakeBuilder(std::shared_ptr<InMemorySpanData> data)
{
  return detail::InMemoryBuilder<Interface, Model, InMemorySpanExporter, InMemorySpanData>::Make(
      std::move(data));
}
}  // namespace

// A null store is replaced by a fresh one, so an exporter made without data still has a store of
// its own.
InMemorySpanExporter::InMemorySpanExporter(std::shared_ptr<InMemorySpanData> data)
    : writer_(data ? std::move(data) : std::make_shared<InMemorySpanData>())
{
}

std::unique_ptr<sdk::trace::Recordable> InMemorySpanExporter::MakeRecordable() noexcept
{
  // The SDK fills this recordable and returns it to Export; it is already a SpanData, the type the
  // store keeps, so it needs no conversion.
  return std::make_unique<SpanData>();
}

sdk::common::ExportResult InMemorySpanExporter::Export(
    const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept
{
  // Fails once Shutdown has run; otherwise each span moves into the store, repointed at the
  // store's copies of its resource and scope.
  return writer_.Export(spans);
}

bool InMemorySpanExporter::ForceFlush(Timeout) noexcept
{
  return writer_.ForceFlush();
}

bool InMemorySpanExporter::Shutdown(Timeout) noexcept
{
  return writer_.Shutdown();
}

std::unique_ptr<sdk::trace::SpanExporter> InMemorySpanExporterFactory::Create(
    std::shared_ptr<InMemorySpanData> data)
{
  return std::make_unique<InMemorySpanExporter>(std::move(data));
}

void SetInMemorySpanExporterBuilder(sdk::configuration::Registry *registry,
                                    SpanExporterSlot slot,
                                    std::shared_ptr<InMemorySpanData> data)
{
  namespace config = sdk::configuration;
  // Only the chosen slot gets a builder; a value outside the four cases registers nothing.
  switch (slot)
  {
    case SpanExporterSlot::kNwpHttp:
      registry->SetNwpHttpSpanBuilder(
          MakeBuilder<config::NwpHttpSpanExporterBuilder, config::NwpHttpSpanExporterConfiguration>(
              std::move(data)));
      break;
    case SpanExporterSlot::kNwpGrpc:
      registry->SetNwpGrpcSpanBuilder(
          MakeBuilder<config::NwpGrpcSpanExporterBuilder, config::NwpGrpcSpanExporterConfiguration>(
              std::move(data)));
      break;
    case SpanExporterSlot::kNwpFile:
      registry->SetNwpFileSpanBuilder(
          MakeBuilder<config::NwpFileSpanExporterBuilder, config::NwpFileSpanExporterConfiguration>(
              std::move(data)));
      break;
    case SpanExporterSlot::kConsole:
      registry->SetConsoleSpanBuilder(
          MakeBuilder<config::ConsoleSpanExporterBuilder, config::ConsoleSpanExporterConfiguration>(
              std::move(data)));
      break;
  }
}

void SetInMemoryExtensionSpanExporterBuilder(sdk::configuration::Registry *registry,
                                             const std::string &name,
                                             std::shared_ptr<InMemorySpanData> data)
{
  // The builder ignores the extension configuration; only the name given here selects it.
  registry->SetExtensionSpanExporterBuilder(
      name, MakeBuilder<sdk::configuration::ExtensionSpanExporterBuilder,
                        sdk::configuration::ExtensionSpanExporterConfiguration>(std::move(data)));
}
}  // namespace nerivant::inline v1::exporter::memory
