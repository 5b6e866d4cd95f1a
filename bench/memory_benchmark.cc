// The memory a parsed configuration holds, per byte of text read: our model
// (with the document it keeps) and our document alone, against libyaml's
// document and yaml-cpp's node tree for the same texts.
//
// Its own binary: counting is done around each parse, which would tax the
// timed benchmarks. Times reported here mean nothing; the counter does.

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>
#include <yaml.h>

#include <cstddef>
#include <memory>
#include <string>

#include "generated_configuration.h"
#include "heap_usage.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace
{
using TextSource = const std::string &(*)();

const std::string &EveryKey()
{
  return nerivant::bench::ExampleFile("every_key.yaml");
}

// Runs `parse` (which returns what it parsed, kept alive until the next
// call) and reports what the result holds, per byte of text.
template <class Parse>
void ReportHeld(benchmark::State &state, const std::string &text, Parse parse)
{
  std::size_t held = 0;
  for (auto _ : state)
  {
    const std::size_t before = nerivant::bench::HeapBytesInUse();
    auto result              = parse(text);
    held                     = nerivant::bench::HeapBytesInUse() - before;
    if (!result)
    {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.counters["held_per_input_byte"] =
      static_cast<double>(held) / static_cast<double>(text.size());
}

void BM_HeldByParseString(benchmark::State &state, TextSource source)
{
  // The every-key file names a remote sampler, which logs a line per parse.
  using nerivant::sdk::common::internal_log::GlobalLogHandler;
  using nerivant::sdk::common::internal_log::LogLevel;
  GlobalLogHandler::SetLogLevel(LogLevel::None);
  ReportHeld(state, source(),
             [](const std::string &text) {
               return nerivant::sdk::configuration::YamlConfigurationParser::ParseString(
                   "bench.yaml", text);
             });
}

void BM_HeldByYamlDocument(benchmark::State &state, TextSource source)
{
  ReportHeld(state, source(),
             [](const std::string &text)
             { return nerivant::sdk::configuration::YamlDocument::Parse("bench.yaml", text); });
}

// A libyaml document, released with its parser-independent storage.
struct LibyamlDocument
{
  yaml_document_t document{};
  ~LibyamlDocument() { yaml_document_delete(&document); }
};

void BM_HeldByLibyamlDocument(benchmark::State &state, TextSource source)
{
  ReportHeld(state, source(),
             [](const std::string &text)
             {
               yaml_parser_t parser;
               yaml_parser_initialize(&parser);
               yaml_parser_set_input_string(
                   &parser, reinterpret_cast<const unsigned char *>(text.data()), text.size());
               auto loaded   = std::make_unique<LibyamlDocument>();
               const bool ok = yaml_parser_load(&parser, &loaded->document) != 0;
               yaml_parser_delete(&parser);
               if (!ok)
               {
                 loaded->document = yaml_document_t{};  // the failed load freed its own
                 return std::unique_ptr<LibyamlDocument>();
               }
               return loaded;
             });
}

void BM_HeldByYamlCpp(benchmark::State &state, TextSource source)
{
  ReportHeld(state, source(),
             [](const std::string &text)
             { return std::make_unique<YAML::Node>(YAML::Load(text)); });
}

#define NERIVANT_MEMORY_BENCHMARK(function)                                                \
  BENCHMARK_CAPTURE(function, large, &nerivant::bench::LargeConfiguration)->Iterations(3); \
  BENCHMARK_CAPTURE(function, every_key, &EveryKey)->Iterations(10)

NERIVANT_MEMORY_BENCHMARK(BM_HeldByParseString);
NERIVANT_MEMORY_BENCHMARK(BM_HeldByYamlDocument);
NERIVANT_MEMORY_BENCHMARK(BM_HeldByLibyamlDocument);
NERIVANT_MEMORY_BENCHMARK(BM_HeldByYamlCpp);
}  // namespace
