/*
 * Builds the texts the benchmarks parse. MakeLargeConfiguration writes a fixed head of 3000
 * resource attributes and 200 batch processors, then adds views until the text reaches the
 * requested size. LargeConfiguration builds one 1.5 MB text on its first call and keeps it.
 * ExampleFile reads each named file under NERIVANT_EXAMPLES_DIR once and answers later calls from
 * a static cache, so the references both return stay valid for the rest of the process.
 */
#include "generated_configuration.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace nerivant::bench
{
std::string MakeLargeConfiguration(std::size_t size)
{
  std::string text =
      "# Generated configuration\n"
      "file_format: \"1.1\"\n"
      "disabled: ${NRVT_SDK_DISABLED:-false}\n"
      "log_level: info\n"
      "resource:\n"
      "  schema_url: https://example.com/schemas/1.26.0\n"
      "  attributes:\n";
  for (int i = 0; i < 3000; ++i)
  {
    const std::string n = std::to_string(i);
    text += "    - name: service.attribute." + n + "\n";
    text += "      value: \"value number " + n + "\"\n";
    // Every third attribute (0, 3, 6, ...) gets a type line with a trailing comment, so comments
    // appear among the entries.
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
        "            endpoint: http://collector-" +
        n +
        ".example.com:4318/v1/traces\n"
        "            headers:\n"
        "              - name: api-key\n"
        "                value: '${API_KEY:-secret}'\n"
        "            compression: gzip\n"
        "            timeout: 10000\n";
  }
  text +=
      "meter_provider:\n"
      "  readers:\n"
      "    - periodic:\n"
      "        exporter:\n"
      "          console:\n"
      "  views:\n";
  // The size is checked only before each view, so the text stops at the first view boundary at or
  // past size and can pass it by up to one view. A size smaller than the fixed head yields the
  // head with no views.
  for (int i = 0; text.size() < size; ++i)
  {
    const std::string n = std::to_string(i);
    text += "    # view " + n +
            "\n"
            "    - selector:\n"
            "        instrument_name: \"http.server.duration." +
            n +
            "\"\n"
            "        instrument_type: histogram\n"
            "        meter_name: my-meter\n"
            "      stream:\n"
            "        name: renamed." +
            n +
            "\n"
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

const std::string &LargeConfiguration()
{
  // 1500 * 1024 = 1536000 bytes, the 1.5 MB the benchmarks report; the static is built once, on
  // the first call.
  static const std::string text = MakeLargeConfiguration(1500 * 1024);
  return text;
}

const std::string &ExampleFile(const std::string &name)
{
  // A failed read throws before anything is stored, so a later call retries the file. References
  // returned earlier stay valid because inserting into a std::map never moves its existing
  // elements.
  static std::map<std::string, std::string> cache;
  auto found = cache.find(name);
  if (found == cache.end())
  {
    std::ifstream file(std::string(NERIVANT_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    if (!file)
    {
      throw std::runtime_error("cannot read example " + name);
    }
    std::ostringstream content;
    content << file.rdbuf();
    found = cache.emplace(name, content.str()).first;
  }
  return found->second;
}
}  // namespace nerivant::bench
