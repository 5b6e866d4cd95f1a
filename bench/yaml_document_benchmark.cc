// Reading configuration text into a document: ours against libyaml's own
// document loader on the same text.

#include <benchmark/benchmark.h>
#include <yaml.h>

#include <cstdint>
#include <string>

#include "generated_configuration.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace
{
using nerivant::sdk::configuration::YamlDocument;
using TextSource = const std::string &(*)();

// Wraps the every_key.yaml example in a function of the TextSource shape, so it can be captured
// like LargeConfiguration.
const std::string &EveryKey()
{
  return nerivant::bench::ExampleFile("every_key.yaml");
}

void BM_YamlDocumentParse(benchmark::State &state, TextSource source)
{
  // The text is fetched once, before the timed loop, so getting it is not counted.
  const std::string &text = source();
  for (auto _ : state)
  {
    auto document = YamlDocument::Parse("bench.yaml", text);
    // A null document stops the run with an error instead of timing a failing parse.
    if (document == nullptr)
    {
      state.SkipWithError("parse failed");
      break;
    }
    // Keeps the compiler from dropping a parse whose result is otherwise unused.
    benchmark::DoNotOptimize(document.get());
  }
  // Throughput counts the whole text once per iteration, e.g. 1000 iterations over a 2 MB text
  // report 2 GB.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_YamlDocumentParse, large, &nerivant::bench::LargeConfiguration)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YamlDocumentParse, every_key, &EveryKey)->Unit(benchmark::kMicrosecond);

void BM_LibyamlLoad(benchmark::State &state, TextSource source)
{
  const std::string &text = source();
  for (auto _ : state)
  {
    // The parser and document are set up and torn down inside the loop, so every iteration pays
    // for both.
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(text.data()),
                                 text.size());
    yaml_document_t document;
    const bool loaded = yaml_parser_load(&parser, &document) != 0;
    if (loaded)
    {
      benchmark::DoNotOptimize(yaml_document_get_root_node(&document));
      // The document is deleted only when loading succeeded; the parser is deleted either way
      // before a failure stops the loop.
      yaml_document_delete(&document);
    }
    yaml_parser_delete(&parser);
    if (!loaded)
    {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_LibyamlLoad, large, &nerivant::bench::LargeConfiguration)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibyamlLoad, every_key, &EveryKey)->Unit(benchmark::kMicrosecond);
}  // namespace
