// From file to exported span: example files parsed, built with the default
// trace builders and the console and in-memory exporters, installed, and
// spans started through the process-wide provider.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/console/console_span_exporter.h"
#include "nerivant/exporters/memory/in_memory_span_exporter.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/trace_builders.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/trace/provider.h"

using namespace nerivant::sdk::configuration;
using nerivant::sdk::configuration::testing::LogCapture;
namespace memory = nerivant::exporter::memory;
namespace trace  = nerivant::trace;

namespace
{
// Parses one example file from the NERIVANT_EXAMPLES_DIR directory. A parse failure is recorded
// with EXPECT_NE rather than aborting, and null is returned, so each caller must still ASSERT on
// the result before using it.
std::unique_ptr<Configuration> ParseExample(const std::string &name)
{
  auto model = YamlConfigurationParser::ParseFile(std::string(NERIVANT_EXAMPLES_DIR) + "/" + name);
  EXPECT_NE(model, nullptr) << name;
  // Only tracing builders are registered by TraceRegistry. Keeping the meter and logger providers
  // would ask ConfiguredSdk::Create for builders that this registry does not hold.
  if (model)
  {
    // Only tracing is built here; the other signals have their own builders.
    model->meter_provider.reset();
    model->logger_provider.reset();
  }
  return model;
}

// Builds a fresh registry on each call, so a builder swapped in by one test never leaks into
// another. It holds the default trace builders plus the console span exporter builder, and nothing
// for metrics or logs.
std::shared_ptr<Registry> TraceRegistry()
{
  auto registry = std::make_shared<Registry>();
  RegisterDefaultTraceBuilders(registry.get());
  nerivant::exporter::console::RegisterConsoleSpanExporterBuilder(registry.get());
  return registry;
}

using Attributes = std::map<std::string, nerivant::common::AttributeValue>;

// Starts a span through whatever tracer provider is installed process-wide, so it only reaches the
// configured SDK between Install and UnInstall. When `parent` is null, options.parent keeps its
// default value.
nerivant::nostd::shared_ptr<trace::Span> Start(const std::string &name,
                                               trace::SpanKind kind,
                                               const Attributes &attributes     = {},
                                               const trace::SpanContext *parent = nullptr)
{
  trace::StartSpanOptions options;
  options.kind = kind;
  if (parent != nullptr)
  {
    options.parent = *parent;
  }
  // The tracer name "e2e" is what MinimalExampleToTheConsole later finds on the "scope" line of
  // the console output.
  return trace::Provider::GetTracerProvider()->GetTracer("e2e")->StartSpan(
      name, nerivant::common::KeyValueIterableView<Attributes>(attributes), options);
}

// The SDK of `model`, installed, with what a gRPC exporter would send kept
// in `data`.
std::unique_ptr<ConfiguredSdk> InstallCollectingGrpc(
    const std::unique_ptr<Configuration> &model,
    const std::shared_ptr<memory::InMemorySpanData> &data)
{
  // The registry is built first, and then its gRPC exporter slot is overwritten with an in-memory
  // builder that writes into `data`. That order lets the swap replace the default builder.
  auto registry = TraceRegistry();
  memory::SetInMemorySpanExporterBuilder(registry.get(), memory::SpanExporterSlot::kNwpGrpc, data);
  // Create can return null. Install runs only on a built SDK, and the caller is left to ASSERT on
  // the returned pointer.
  auto sdk = ConfiguredSdk::Create(registry, model);
  if (sdk)
  {
    sdk->Install();
  }
  return sdk;
}

// Gives a span context with fixed ids, flags of 1 and the trace state parsed from `trace_state`.
// The two parents made in CompositeSamplerExample therefore differ only in that header.
trace::SpanContext RemoteParent(const std::string &trace_state)
{
  const std::uint8_t trace_id[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  const std::uint8_t span_id[8]   = {3, 3, 3, 3, 3, 3, 3, 3};
  return trace::SpanContext(trace::TraceId(trace_id), trace::SpanId(span_id), trace::TraceFlags(1),
                            true, trace::TraceState::FromHeader(trace_state));
}
}  // namespace

TEST(TraceEndToEndTest, MinimalExampleToTheConsole)
{
  const auto model = ParseExample("minimal.yaml");
  ASSERT_NE(model, nullptr);
  auto sdk = ConfiguredSdk::Create(TraceRegistry(), model);
  ASSERT_NE(sdk, nullptr);
  sdk->Install();

  std::ostringstream captured;
  // Swaps std::cout's buffer so the console exporter writes into `captured`.
  std::streambuf *saved = std::cout.rdbuf(captured.rdbuf());
  Start("hello", trace::SpanKind::kServer, {{"k", "v"}})->End();  // simple: exported at End
  // The buffer is restored straight after the one export. This keeps std::cout from pointing at a
  // stream that dies at the end of the test.
  std::cout.rdbuf(saved);
  sdk->UnInstall();

  const std::string text = captured.str();
  // Each check matches a whole output line, indentation included, so a change in the console
  // layout fails here.
  EXPECT_NE(text.find("  name          : hello\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  kind          : server\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    k: \"v\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  scope         : e2e\n"), std::string::npos) << text;
  // The resource attribute that the test expects minimal.yaml to define.
  EXPECT_NE(text.find("    service.name: \"my-service\"\n"), std::string::npos) << text;
}

// The composite example's rules decide; what they sample arrives in the
// in-memory exporter standing in for the gRPC one, with the trace state
// saying how it was sampled.
TEST(TraceEndToEndTest, CompositeSamplerExample)
{
  ::setenv("ROOT_SAMPLE_RATIO", "0", 1);  // roots that no other rule takes: never
  // The variable only needs to exist while parsing, because it can be unset before the SDK is
  // built and the test still relies on its value.
  const auto model = ParseExample("composite_sampler.yaml");
  ::unsetenv("ROOT_SAMPLE_RATIO");
  ASSERT_NE(model, nullptr);
  auto data = std::make_shared<memory::InMemorySpanData>();
  auto sdk  = InstallCollectingGrpc(model, data);
  ASSERT_NE(sdk, nullptr);

  // Of the spans started below, only "payment", "payment child" and "remote child kept" are
  // expected to be exported (see the table at the end of this test).
  Start("health check", trace::SpanKind::kServer, {{"http.route", "/readyz"}})->End();
  Start("sandbox payment", trace::SpanKind::kClient,
        {{"server.address", "sandbox.payments.example.com"}})
      ->End();
  auto payment =
      Start("payment", trace::SpanKind::kClient, {{"server.address", "api.payments.example.com"}});
  {
    // While `token` lives, `payment` is the active span for the child started inside the block.
    // The block ends before payment->End().
    auto token = trace::Tracer::WithActiveSpan(payment);
    Start("payment child", trace::SpanKind::kInternal)->End();
  }
  payment->End();
  // These two parents differ only in their trace state, so any difference in what gets exported
  // comes from that header alone.
  const auto kept    = RemoteParent("nrvt=th:c;rv:ffffffffffffff");
  const auto dropped = RemoteParent("nrvt=th:c;rv:00000000000001");
  Start("remote child kept", trace::SpanKind::kServer, {}, &kept)->End();
  Start("remote child dropped", trace::SpanKind::kServer, {}, &dropped)->End();

  // Flushing before UnInstall makes each processor hand its spans to the in-memory exporter, so
  // GetSpans sees them.
  EXPECT_TRUE(sdk->tracer_provider->ForceFlush());
  sdk->UnInstall();

  // Keyed by span name. Each name is started once in this test, so no entry overwrites another.
  std::map<std::string, std::string> exported;  // name -> trace state
  for (const auto &span : data->GetSpans())
  {
    EXPECT_TRUE(span.GetSpanContext().IsSampled());
    exported[span.GetName()] = span.GetSpanContext().trace_state()->ToHeader();
  }
  // The health check, the sandbox call and the dropped remote child must be absent. The kept
  // remote child's trace state arrives as it was sent, while the locally started spans carry the
  // one the samplers wrote.
  EXPECT_EQ(exported, (std::map<std::string, std::string>{
                          {"payment", "nrvt=th:0"},
                          {"payment child", "nrvt=th:0"},
                          {"remote child kept", "nrvt=th:c;rv:ffffffffffffff"},
                      }));
}

// Destroying the SDK and the installed provider exports what the batch
// processor still holds.
TEST(TraceEndToEndTest, NothingBufferedIsLostAtTheEnd)
{
  // With an hour-long schedule delay, the batch processor exports nothing on its own while the
  // test runs. Only shutdown can deliver the span.
  const auto model = YamlConfigurationParser::ParseString("t.yaml", R"(
file_format: "1.0"
tracer_provider:
  processors:
    - batch:
        schedule_delay: 3600000
        exporter:
          nwp_grpc:
            endpoint: http://localhost:4317
)");
  ASSERT_NE(model, nullptr);
  auto data = std::make_shared<memory::InMemorySpanData>();
  auto sdk  = InstallCollectingGrpc(model, data);
  ASSERT_NE(sdk, nullptr);
  Start("buffered", trace::SpanKind::kInternal)->End();
  // The span has ended but is still held in the batch processor's buffer.
  EXPECT_EQ(data->Size(), 0u);
  sdk->UnInstall();
  sdk.reset();  // the last reference to the provider
  // The buffered span reaches the exporter only once the SDK object is destroyed, not at
  // UnInstall.
  EXPECT_EQ(data->Size(), 1u);
}
