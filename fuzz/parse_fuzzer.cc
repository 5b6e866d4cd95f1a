// Arbitrary bytes as a configuration text.
//
// 1. The document layer: the text is read as a YAML document and every node
//    reachable from the root is visited through the DocumentNode interface,
//    asking each one every question a reader may ask. Only
//    InvalidSchemaException may come out of a question; any other exception
//    escapes and is reported as a crash.
// 2. The entry points: YamlConfigurationParser::ParseString, and for every
//    configuration that results ConfiguredSdk::Create with the registry an
//    application would use (every default builder of the three signals),
//    in-memory exporters in every exporter slot and stand-ins for what does
//    not ship yet, so that the file's values reach the builders and the SDK
//    they configure. A built SDK is installed, carries a span, a counter
//    increment, a histogram record and a log record, and is flushed,
//    uninstalled and shut down. Neither entry point may throw, whatever the
//    text, and each gives a null result with exactly one Error line, or a
//    result and no Error line. ParseStringWithReport (the lint rules
//    included) may not throw either, and refuses a text exactly when it
//    reports an error.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/document.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/configuration/yaml_document.h"
#include "nerivant/trace/provider.h"
#include "stand_in_builders.h"

namespace
{
using nerivant::sdk::configuration::ConfiguredSdk;
using nerivant::sdk::configuration::DiagnosticSeverity;
using nerivant::sdk::configuration::DocumentNode;
using nerivant::sdk::configuration::InvalidSchemaException;
using nerivant::sdk::configuration::ParseReport;
using nerivant::sdk::configuration::ParseStringWithReport;
using nerivant::sdk::configuration::Registry;
using nerivant::sdk::configuration::RegistryFactory;
using nerivant::sdk::configuration::YamlConfigurationParser;
using nerivant::sdk::configuration::YamlDocument;
namespace internal_log = nerivant::sdk::common::internal_log;
namespace testing      = nerivant::sdk::configuration::testing;

const std::string kSource = "fuzz.yaml";

// The extension component name every kind of extension builder is
// registered under (the dictionary has it).
const std::string kExtension = "fuzz_extension";

// A flush or shutdown waits at most this long, well within the fuzzer's
// per-input timeout, whatever timeouts the text asks for.
constexpr std::chrono::milliseconds kFlushTimeout(200);

// Visiting stops after this many nodes: aliases may legitimately expand a
// small text to many nodes, and the fuzzer is after variety, not volume.
constexpr std::size_t kMaxVisitedNodes = 20000;

// Counts Error lines and prints nothing, so that a configuration's own
// log_level (which ConfiguredSdk::Create makes process-wide) cannot turn the
// fuzzer's output into a flood. The parser's note that the jaeger_remote
// sampler is unfinished is an Error line of its own, written for every such
// sampler whatever the outcome; it is not counted.
class CountingLogHandler final : public internal_log::LogHandler
{
public:
  void Handle(internal_log::LogLevel level,
              const char *,
              int,
              const char *message,
              const nerivant::sdk::common::AttributeMap &) noexcept override
  {
    if (level == internal_log::LogLevel::Error &&
        std::strcmp(message, "JaegerRemoteSamplerConfiguration: FIXME") != 0)
    {
      ++errors;
    }
  }
  int errors = 0;
};

CountingLogHandler *g_log = nullptr;

// The registry every configuration is built with, and where its exporters
// send what they receive (emptied after each input).
struct Builders
{
  Builders() : registry(RegistryFactory::Create())
  {
    testing::CollectEveryExporter(registry.get(), &destinations);
    testing::RegisterStandIns(registry.get(), &destinations, {kExtension});
  }
  void ClearDestinations()
  {
    for (auto &[name, store] : destinations.spans)
    {
      store->Clear();
    }
    for (auto &[name, store] : destinations.metrics)
    {
      store->Clear();
    }
    for (auto &[name, store] : destinations.logs)
    {
      store->Clear();
    }
  }
  testing::Destinations destinations;
  std::shared_ptr<Registry> registry;
};
Builders *g_builders = nullptr;

// A span, a counter increment, a histogram record and a log record through
// the process-wide providers, so that samplers, limits, views, configurators
// and processors built from the text run.
void EmitOneOfEach()
{
  auto span = nerivant::trace::Provider::GetTracerProvider()
                  ->GetTracer("fuzz.scope", "1.0")
                  ->StartSpan("fuzz span");
  span->SetAttribute("fuzz.key", "a value of some length");
  span->SetAttribute("fuzz.count", 3);
  span->AddEvent("fuzz event");
  span->End();

  auto meter = nerivant::metrics::Provider::GetMeterProvider()->GetMeter("fuzz.scope", "1.0");
  meter->CreateUInt64Counter("fuzz.counter")->Add(3, {{"fuzz.key", "a"}});
  meter->CreateDoubleHistogram("fuzz.histogram")->Record(2.5, {{"fuzz.key", "a"}});

  nerivant::logs::Provider::GetLoggerProvider()
      ->GetLogger("fuzz.scope", "1.0")
      ->EmitLogRecord(nerivant::logs::Severity::kWarn, "fuzz log",
                      {{"fuzz.key", "a value of some length"}, {"fuzz.count", 3}});
}

// Error lines logged by `call`, with the level admitting Error lines only.
template <class Call>
int ErrorLinesOf(Call call)
{
  internal_log::GlobalLogHandler::SetLogLevel(internal_log::LogLevel::Error);
  g_log->errors = 0;
  call();
  internal_log::GlobalLogHandler::SetLogLevel(internal_log::LogLevel::Error);
  return g_log->errors;
}

// A null result comes with exactly one Error line, a result with none.
void CheckOutcome(bool failed, int error_lines, const char *entry_point)
{
  if (error_lines != (failed ? 1 : 0))
  {
    std::fprintf(stderr, "parse_fuzzer: %s %s with %d Error lines\n", entry_point,
                 failed ? "failed" : "succeeded", error_lines);
    std::abort();
  }
}

[[noreturn]] void Fail(const char *what)
{
  std::fprintf(stderr, "parse_fuzzer: %s\n", what);
  std::abort();
}

// Runs `question`; a schema error is an acceptable answer.
template <class Question>
void Ask(Question question)
{
  try
  {
    question();
  }
  catch (const InvalidSchemaException &e)
  {
    (void)e.location.ToString();
  }
}

void Visit(const DocumentNode &node, std::size_t &budget)
{
  if (budget == 0)
  {
    return;
  }
  --budget;

  (void)node.Location().ToString();
  (void)node.IsNull();
  Ask([&] { (void)node.Key(); });
  Ask([&] { (void)node.AsString(); });
  Ask([&] { (void)node.AsBoolean(); });
  Ask([&] { (void)node.AsInteger(); });
  Ask([&] { (void)node.AsDouble(); });

  const std::size_t count = node.num_children();
  std::size_t items       = 0;
  for (auto it = node.begin(); it != node.end(); ++it)
  {
    if (items++ == count)
    {
      Fail("a sequence iterator goes past num_children()");
    }
    (void)(*it)->Location();
  }
  if (items != count)
  {
    Fail("a sequence iterator stops before num_children()");
  }

  for (std::size_t i = 0; i < count; ++i)
  {
    Visit(*node.GetChild(i), budget);
  }

  // Entries by name: the name an entry is listed under must find an entry.
  Ask(
      [&]
      {
        for (auto it = node.begin_properties(); it != node.end_properties(); ++it)
        {
          const std::string name = it.Name();
          (void)it.Value();
          Ask(
              [&]
              {
                if (node.GetChildNode(name) == nullptr)
                {
                  Fail("GetChildNode misses an entry that iteration lists");
                }
                (void)node.GetRequiredChildNode(name);
              });
          Ask([&] { (void)node.GetString(name, "default"); });
          Ask([&] { (void)node.GetRequiredString(name); });
          Ask([&] { (void)node.GetBoolean(name, true); });
          Ask([&] { (void)node.GetRequiredBoolean(name); });
          Ask([&] { (void)node.GetInteger(name, 7); });
          Ask([&] { (void)node.GetRequiredInteger(name); });
          Ask([&] { (void)node.GetOptionalInteger(name); });
          Ask([&] { (void)node.GetSignedInteger(name, -7); });
          Ask([&] { (void)node.GetDouble(name, 0.5); });
          Ask([&] { (void)node.GetRequiredDouble(name); });
        }
      });
  // A name no entry has.
  Ask(
      [&]
      {
        if (node.GetChildNode("\x01no such key") != nullptr)
        {
          Fail("GetChildNode finds a key that is not there");
        }
      });
}

void CheckDocument(const std::string &content)
{
  std::unique_ptr<nerivant::sdk::configuration::Document> document;
  const int errors = ErrorLinesOf([&] { document = YamlDocument::Parse(kSource, content); });
  CheckOutcome(document == nullptr, errors, "YamlDocument::Parse");
  if (document)
  {
    std::size_t budget = kMaxVisitedNodes;
    Visit(*document->GetRootNode(), budget);
  }
}

void CheckEntryPoints(const std::string &content)
{
  std::unique_ptr<nerivant::sdk::configuration::Configuration> model;
  int errors =
      ErrorLinesOf([&] { model = YamlConfigurationParser::ParseString(kSource, content); });
  CheckOutcome(model == nullptr, errors, "ParseString");

  const ParseReport report = ParseStringWithReport(kSource, content);
  const bool reported_error =
      std::any_of(report.diagnostics.begin(), report.diagnostics.end(),
                  [](const auto &d) { return d.severity == DiagnosticSeverity::kError; });
  if ((report.model == nullptr) != reported_error ||
      (report.model == nullptr) != (model == nullptr))
  {
    Fail("a parse report disagrees with ParseString or with itself");
  }

  if (!model)
  {
    return;
  }
  std::unique_ptr<ConfiguredSdk> sdk;
  errors = ErrorLinesOf([&] { sdk = ConfiguredSdk::Create(g_builders->registry, model); });
  CheckOutcome(sdk == nullptr, errors, "ConfiguredSdk::Create");
  if (sdk)
  {
    sdk->Install();
    EmitOneOfEach();
    (void)sdk->ForceFlush(kFlushTimeout);
    sdk->UnInstall();
    (void)sdk->Shutdown(kFlushTimeout);
    sdk.reset();
  }
  g_builders->ClearDestinations();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  auto handler = std::make_shared<CountingLogHandler>();
  g_log        = handler.get();
  internal_log::GlobalLogHandler::SetLogHandler(handler);
  g_builders = new Builders();

  // Variables the dictionary names, so that substitution inside the text
  // reaches values of every kind, including one that looks like an
  // expression itself (it must arrive as plain text).
  ::setenv("NRVT_FUZZ_VERSION", "1.1", 1);
  ::setenv("NRVT_FUZZ_BOOL", "true", 1);
  ::setenv("NRVT_FUZZ_INT", "42", 1);
  ::setenv("NRVT_FUZZ_DOUBLE", "0.25", 1);
  ::setenv("NRVT_FUZZ_TEXT", "a: [b, {c: d}]", 1);
  ::setenv("NRVT_FUZZ_EXPR", "${NRVT_FUZZ_INT}", 1);
  ::setenv("NRVT_FUZZ_EMPTY", "", 1);
  ::unsetenv("NRVT_FUZZ_UNSET");
  ::unsetenv("NRVT_CONFIG_FILE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
  const std::string content(reinterpret_cast<const char *>(data), size);
  CheckDocument(content);
  CheckEntryPoints(content);
  return 0;
}
