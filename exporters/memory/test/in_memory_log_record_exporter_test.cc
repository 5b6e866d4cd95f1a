// The in-memory log record exporter: what a test reads back, the store's
// copies of resources and scopes, and its registry slots.

#include "nerivant/exporters/memory/in_memory_log_record_exporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/console_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "nerivant/sdk/logs/simple_log_record_processor.h"

namespace
{
namespace sdk_logs = nerivant::sdk::logs;
namespace memory   = nerivant::exporter::memory;
using nerivant::logs::Severity;
using nerivant::sdk::resource::Resource;

// One provider whose simple processor wraps an in-memory exporter on data. The resource defaults
// to the empty one, so callers that don't check resources can leave it out.
std::unique_ptr<sdk_logs::LoggerProvider> ProviderInto(
    const std::shared_ptr<memory::InMemoryLogRecordData> &data,
    const Resource &resource = Resource::GetEmpty())
{
  return sdk_logs::LoggerProviderFactory::Create(
      sdk_logs::SimpleLogRecordProcessorFactory::Create(
          memory::InMemoryLogRecordExporterFactory::Create(data)),
      resource);
}

std::string BodyOf(const sdk_logs::LogRecordData &record)
{
  // std::get throws std::bad_variant_access if the body holds anything other than a std::string.
  return std::get<std::string>(*record.GetBody());
}
}  // namespace

// Snapshot, take and clear; records stay readable after their provider is
// gone, each with its own provider's resource and scope.
TEST(InMemoryLogRecordExporterTest, KeepsRecordsBeyondTheirProvider)
{
  auto data = std::make_shared<memory::InMemoryLogRecordData>();
  // Each provider is destroyed at the end of its iteration, taking its resource and logger scope
  // with it, so the checks below read only the store's copies.
  for (const char *service : {"first", "second"})
  {
    auto provider = ProviderInto(data, Resource({{"service.name", service}}));
    provider->GetLogger(std::string("scope-") + service)->EmitLogRecord(Severity::kInfo, service);
  }
  const auto records = data->GetRecords();
  ASSERT_EQ(records.size(), 2u);
  for (const auto &record : records)
  {
    // The body was set to the service name, so a match shows that each record kept its own
    // provider's resource rather than the other provider's.
    EXPECT_EQ(std::get<std::string>(record.GetResource()->GetAttributes().at("service.name")),
              BodyOf(record));
    EXPECT_EQ(record.GetInstrumentationScope()->GetName(), "scope-" + BodyOf(record));
  }
  EXPECT_EQ(data->Size(), 2u);
  // Unlike GetRecords above, TakeRecords hands both records out and leaves the store empty.
  EXPECT_EQ(data->TakeRecords().size(), 2u);
  EXPECT_EQ(data->Size(), 0u);

  memory::InMemoryLogRecordExporter exporter;
  EXPECT_NE(exporter.GetData(), nullptr);  // a store of its own
  // Shutdown comes first, so the Export below must fail and leave this exporter's own store empty.
  EXPECT_TRUE(exporter.Shutdown());
  // A one-element array of unique_ptrs converts to the span that Export takes.
  std::unique_ptr<sdk_logs::Recordable> batch[] = {exporter.MakeRecordable()};
  EXPECT_EQ(exporter.Export(batch), nerivant::sdk::common::ExportResult::kFailure);
  EXPECT_EQ(exporter.GetData()->Size(), 0u);
}

// Registers one store in all four slots and under an extension name, then builds from each one
// with default configurations. Every result must be an in-memory exporter on that same store, and
// an unregistered extension name must have no builder.
TEST(InMemoryLogRecordExporterTest, FillsAnyLogRecordExporterSlot)
{
  namespace config = nerivant::sdk::configuration;
  auto data        = std::make_shared<memory::InMemoryLogRecordData>();
  config::Registry registry;
  for (auto slot :
       {memory::LogRecordExporterSlot::kNwpHttp, memory::LogRecordExporterSlot::kNwpGrpc,
        memory::LogRecordExporterSlot::kNwpFile, memory::LogRecordExporterSlot::kConsole})
  {
    memory::SetInMemoryLogRecordExporterBuilder(&registry, slot, data);
  }
  memory::SetInMemoryExtensionLogRecordExporterBuilder(&registry, "my_exporter", data);

  const config::NwpHttpLogRecordExporterConfiguration http;
  const config::NwpGrpcLogRecordExporterConfiguration grpc;
  const config::NwpFileLogRecordExporterConfiguration file;
  const config::ConsoleLogRecordExporterConfiguration console;
  config::ExtensionLogRecordExporterConfiguration extension;
  extension.name = "my_exporter";
  std::vector<std::unique_ptr<sdk_logs::LogRecordExporter>> exporters;
  // The builders ignore what the configurations hold, so default-constructed ones are enough.
  exporters.push_back(registry.GetNwpHttpLogRecordBuilder()->Build(&http));
  exporters.push_back(registry.GetNwpGrpcLogRecordBuilder()->Build(&grpc));
  exporters.push_back(registry.GetNwpFileLogRecordBuilder()->Build(&file));
  exporters.push_back(registry.GetConsoleLogRecordBuilder()->Build(&console));
  exporters.push_back(
      registry.GetExtensionLogRecordExporterBuilder("my_exporter")->Build(&extension));
  EXPECT_EQ(registry.GetExtensionLogRecordExporterBuilder("other"), nullptr);
  for (const auto &exporter : exporters)
  {
    auto *in_memory = dynamic_cast<memory::InMemoryLogRecordExporter *>(exporter.get());
    ASSERT_NE(in_memory, nullptr);
    EXPECT_EQ(in_memory->GetData(), data);
  }
}
