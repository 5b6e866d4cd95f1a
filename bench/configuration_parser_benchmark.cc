// Reading configuration text all the way into the model: ours against
// libyaml's loader alone (yaml_document_benchmark.cc) and yaml-cpp's load
// alone, on the same texts. The memory the result holds is measured apart
// (memory_benchmark.cc), so that counting taxes none of the timings.

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <string>

#include "generated_configuration.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

namespace
{
using nerivant::sdk::configuration::YamlConfigurationParser;
using TextSource = const std::string &(*)();

const std::string &EveryKey()
{
  return nerivant::bench::ExampleFile("every_key.yaml");
}

void BM_ParseString(benchmark::State &state, TextSource source)
{
  // The every-key file names a remote sampler, which logs a line per parse.
  using nerivant::sdk::common::internal_log::GlobalLogHandler;
  using nerivant::sdk::common::internal_log::LogLevel;
  GlobalLogHandler::SetLogLevel(LogLevel::None);
  const std::string &text = source();
  for (auto _ : state)
  {
    auto model = YamlConfigurationParser::ParseString("bench.yaml", text);
    if (model == nullptr)
    {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ParseString, large, &nerivant::bench::LargeConfiguration)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseString, every_key, &EveryKey)->Unit(benchmark::kMicrosecond);

void BM_YamlCppLoad(benchmark::State &state, TextSource source)
{
  const std::string &text = source();
  for (auto _ : state)
  {
    YAML::Node root = YAML::Load(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_YamlCppLoad, large, &nerivant::bench::LargeConfiguration)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YamlCppLoad, every_key, &EveryKey)->Unit(benchmark::kMicrosecond);
}  // namespace
