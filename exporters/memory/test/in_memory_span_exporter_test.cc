// The in-memory span exporter: what a test reads back, the store's copies of
// resources and scopes, its registry slots, and concurrent use.

#include "nerivant/exporters/memory/in_memory_span_exporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/trace/simple_span_processor.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"

namespace
{
namespace sdk_trace = nerivant::sdk::trace;
namespace memory    = nerivant::exporter::memory;
using nerivant::sdk::resource::Resource;

// One provider with a simple processor around an in-memory exporter on data. The tests read right
// after End, so they rely on this processor exporting each span as it ends.
std::unique_ptr<sdk_trace::TracerProvider> ProviderInto(
    const std::shared_ptr<memory::InMemorySpanData> &data,
    const Resource &resource = Resource::GetEmpty())
{
  std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
  processors.push_back(sdk_trace::SimpleSpanProcessorFactory::Create(
      memory::InMemorySpanExporterFactory::Create(data)));
  return sdk_trace::TracerProviderFactory::Create(std::move(processors), resource);
}

// Keeps the store's order, oldest first, so the tests can compare it with an expected list.
std::vector<std::string> Names(const std::vector<sdk_trace::SpanData> &spans)
{
  std::vector<std::string> names;
  for (const auto &span : spans)
  {
    names.push_back(span.GetName());
  }
  return names;
}
}  // namespace

TEST(InMemorySpanExporterTest, SnapshotTakeAndClear)
{
  auto data     = std::make_shared<memory::InMemorySpanData>();
  auto provider = ProviderInto(data);
  auto tracer   = provider->GetTracer("t");
  // Two spans end in order, so the store holds a then b.
  tracer->StartSpan("a")->End();
  tracer->StartSpan("b")->End();
  EXPECT_EQ(Names(data->GetSpans()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(data->Size(), 2u);  // a snapshot leaves the spans in place
  EXPECT_EQ(Names(data->TakeSpans()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(data->Size(), 0u);
  // c is stored after the Take, and Clear empties the store again.
  tracer->StartSpan("c")->End();
  data->Clear();
  EXPECT_TRUE(data->GetSpans().empty());

  // A default exporter has a store of its own, not shared with the provider above.
  memory::InMemorySpanExporter exporter;
  EXPECT_NE(exporter.GetData(), nullptr);  // a store of its own
  // Shutdown comes first, so the Export below must fail and store nothing.
  EXPECT_TRUE(exporter.Shutdown());
  std::unique_ptr<sdk_trace::Recordable> batch[] = {exporter.MakeRecordable()};
  EXPECT_EQ(exporter.Export(batch), nerivant::sdk::common::ExportResult::kFailure);
  EXPECT_EQ(exporter.GetData()->Size(), 0u);
}

// Resources and scopes stay readable after their provider is gone, and a
// store shared by providers made one after the other gives each span its
// own provider's resource (even if the second reuses the first's memory).
TEST(InMemorySpanExporterTest, ResourcesAndScopesOutliveTheirProvider)
{
  auto data = std::make_shared<memory::InMemorySpanData>();
  // Each provider is destroyed at the end of its iteration. The next provider has a new exporter
  // whose writer starts with no remembered copies, so a resource placed at a freed address is
  // copied afresh rather than matched to the old copy.
  for (const char *service : {"first", "second", "third"})
  {
    auto provider = ProviderInto(data, Resource({{"service.name", service}}));
    provider->GetTracer(std::string("scope-") + service)->StartSpan(service)->End();
  }
  const auto spans = data->GetSpans();
  ASSERT_EQ(spans.size(), 3u);
  for (const auto &span : spans)
  {
    ASSERT_NE(span.GetResource(), nullptr);
    // Each span is named after its service, so a match shows that it kept its own provider's
    // resource.
    EXPECT_EQ(std::get<std::string>(span.GetResource()->GetAttributes().at("service.name")),
              span.GetName());
    ASSERT_NE(span.GetInstrumentationScope(), nullptr);
    EXPECT_EQ(span.GetInstrumentationScope()->GetName(), "scope-" + span.GetName());
  }
}

// Registers one store in all four slots and under an extension name. The builder from each must
// make an in-memory exporter on that store, and an unknown extension name must have no builder.
TEST(InMemorySpanExporterTest, FillsAnySpanExporterSlot)
{
  namespace config = nerivant::sdk::configuration;
  auto data        = std::make_shared<memory::InMemorySpanData>();
  config::Registry registry;
  memory::SetInMemorySpanExporterBuilder(&registry, memory::SpanExporterSlot::kNwpGrpc, data);
  memory::SetInMemorySpanExporterBuilder(&registry, memory::SpanExporterSlot::kNwpHttp, data);
  memory::SetInMemorySpanExporterBuilder(&registry, memory::SpanExporterSlot::kNwpFile, data);
  memory::SetInMemorySpanExporterBuilder(&registry, memory::SpanExporterSlot::kConsole, data);
  memory::SetInMemoryExtensionSpanExporterBuilder(&registry, "my_exporter", data);

  // The builders ignore what the configurations hold, so default-constructed ones are enough.
  const config::NwpGrpcSpanExporterConfiguration grpc;
  const config::NwpHttpSpanExporterConfiguration http;
  const config::NwpFileSpanExporterConfiguration file;
  const config::ConsoleSpanExporterConfiguration console;
  config::ExtensionSpanExporterConfiguration extension;
  extension.name = "my_exporter";
  std::vector<std::unique_ptr<sdk_trace::SpanExporter>> exporters;
  exporters.push_back(registry.GetNwpGrpcSpanBuilder()->Build(&grpc));
  exporters.push_back(registry.GetNwpHttpSpanBuilder()->Build(&http));
  exporters.push_back(registry.GetNwpFileSpanBuilder()->Build(&file));
  exporters.push_back(registry.GetConsoleSpanBuilder()->Build(&console));
  exporters.push_back(registry.GetExtensionSpanExporterBuilder("my_exporter")->Build(&extension));
  EXPECT_EQ(registry.GetExtensionSpanExporterBuilder("other"), nullptr);
  for (const auto &exporter : exporters)
  {
    auto *in_memory = dynamic_cast<memory::InMemorySpanExporter *>(exporter.get());
    ASSERT_NE(in_memory, nullptr);
    EXPECT_EQ(in_memory->GetData(), data);
  }
}

// Three threads each end 300 spans through one tracer while a fourth keeps taking and copying.
// Every span must end up either taken or still in the store, 900 in all.
TEST(InMemorySpanExporterTest, ConcurrentExportsAndReads)
{
  auto data     = std::make_shared<memory::InMemorySpanData>();
  auto provider = ProviderInto(data);
  auto tracer   = provider->GetTracer("t");
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
  {
    threads.emplace_back(
        [&]
        {
          for (int i = 0; i < 300; ++i)
          {
            tracer->StartSpan("s")->End();
          }
        });
  }
  std::size_t taken = 0;
  // Only this reader thread writes taken, and the main thread reads it after joining, so it needs
  // no atomic.
  threads.emplace_back(
      [&]
      {
        for (int i = 0; i < 100; ++i)
        {
          taken += data->TakeSpans().size();
          (void)data->GetSpans();
        }
      });
  for (auto &thread : threads)
  {
    thread.join();
  }
  // The store has no capacity limit, so nothing is dropped and the sum must be exactly 900.
  EXPECT_EQ(taken + data->Size(), 900u);
}
