// Reading a large configuration: our document against libyaml's own
// document loader on the same text.

#include <benchmark/benchmark.h>
#include <yaml.h>

#include <cstdint>
#include <string>

#include "nerivant/sdk/configuration/yaml_document.h"

namespace
{
using nerivant::sdk::configuration::YamlDocument;

// A configuration shaped like real ones, about `size` bytes: nested maps,
// sequences of maps, long attribute lists, quoted strings, environment
// references and comments.
std::string MakeConfiguration(std::size_t size)
{
  std::string text =
      "# Generated configuration\n"
      "file_format: \"1.0\"\n"
      "disabled: ${NRVT_SDK_DISABLED:-false}\n"
      "log_level: info\n"
      "resource:\n"
      "  schema_url: https://example.com/schemas/1.26.0\n"
      "  attributes:\n";
  for (int i = 0; i < 2000; ++i)
  {
    const std::string n = std::to_string(i);
    text += "    - name: service.attribute." + n + "\n";
    text += "      value: \"value number " + n + "\"\n";
    if (i % 3 == 0)
    {
      text += "      type: string  # quoted above\n";
    }
  }
  text += "tracer_provider:\n  processors:\n";
  for (int i = 0; i < 200; ++i)
  {
    const std::string n = std::to_string(i);
    text +=
        "    - batch:\n"
        "        schedule_delay: ${NRVT_BSP_SCHEDULE_DELAY:-5000}\n"
        "        max_queue_size: 2048\n"
        "        exporter:\n"
        "          nwp_http:\n"
        "            endpoint: http://collector-" + n + ".example.com:4318/v1/traces\n"
        "            headers:\n"
        "              - name: api-key\n"
        "                value: '${API_KEY:-secret}'\n"
        "            compression: gzip\n"
        "            timeout: 10000\n";
  }
  text += "meter_provider:\n  views:\n";
  for (int i = 0; text.size() < size; ++i)
  {
    const std::string n = std::to_string(i);
    text +=
        "    # view " + n + "\n"
        "    - selector:\n"
        "        instrument_name: \"http.server.duration." + n + "\"\n"
        "        instrument_type: histogram\n"
        "        meter_name: my-meter\n"
        "      stream:\n"
        "        name: renamed." + n + "\n"
        "        description: \"A view that renames and re-buckets\"\n"
        "        aggregation:\n"
        "          explicit_bucket_histogram:\n"
        "            boundaries: [0, 5, 10, 25, 50, 75, 100, 250, 500, 1000]\n"
        "            record_min_max: true\n"
        "        attribute_keys:\n"
        "          included:\n"
        "            - http.method\n"
        "            - http.status_code\n";
  }
  return text;
}

const std::string &Configuration()
{
  static const std::string text = MakeConfiguration(1500 * 1024);
  return text;
}

void BM_YamlDocumentParse(benchmark::State &state)
{
  const std::string &text = Configuration();
  for (auto _ : state)
  {
    auto document = YamlDocument::Parse("bench.yaml", text);
    if (document == nullptr)
    {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(document.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_YamlDocumentParse)->Unit(benchmark::kMillisecond);

void BM_LibyamlLoad(benchmark::State &state)
{
  const std::string &text = Configuration();
  for (auto _ : state)
  {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(text.data()),
                                 text.size());
    yaml_document_t document;
    const bool loaded = yaml_parser_load(&parser, &document) != 0;
    if (loaded)
    {
      benchmark::DoNotOptimize(yaml_document_get_root_node(&document));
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
BENCHMARK(BM_LibyamlLoad)->Unit(benchmark::kMillisecond);
}  // namespace
