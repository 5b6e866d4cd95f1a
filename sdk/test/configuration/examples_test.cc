// Every shipped example file must parse: users copy them as starting points.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log_capture.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

using namespace nerivant::sdk::configuration;
using nerivant::sdk::configuration::testing::LogCapture;

TEST(ExamplesTest, EveryExampleParses)
{
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(NERIVANT_EXAMPLES_DIR))
  {
    if (entry.path().extension() == ".yaml")
    {
      files.push_back(entry.path());
    }
  }
  ASSERT_GE(files.size(), 4u);
  for (const auto &file : files)
  {
    LogCapture capture(LogCapture::LogLevel::Error);
    const auto model = YamlConfigurationParser::ParseFile(file.string());
    EXPECT_NE(model, nullptr) << file;
    for (const auto &line : capture.Lines(LogCapture::LogLevel::Error))
    {
      // The remote sampler's placeholder line is the only Error a valid file logs.
      EXPECT_EQ(line, "JaegerRemoteSamplerConfiguration: FIXME") << file;
    }
  }
}

TEST(ExamplesTest, ExamplesBuildUntilTheFirstMissingBuilder)
{
  // A registry holds only the standard propagators until the signal
  // libraries and exporters register theirs: building names what is missing.
  const std::pair<std::string, std::string> cases[] = {
      {"minimal.yaml", "No builder for TracerProvider"},
      {"production.yaml", "No builder for HostResourceDetector"},
      {"composite_sampler.yaml", "No builder for TracerProvider"},
  };
  for (const auto &[name, missing] : cases)
  {
    const auto model =
        YamlConfigurationParser::ParseFile(std::string(NERIVANT_EXAMPLES_DIR) + "/" + name);
    ASSERT_NE(model, nullptr) << name;
    LogCapture capture;
    EXPECT_EQ(ConfiguredSdk::Create(std::make_shared<Registry>(), model), nullptr) << name;
    EXPECT_EQ(
        capture.Lines(LogCapture::LogLevel::Error),
        std::vector<std::string>{"[Configured Sdk] builder failed with exception: " + missing})
        << name;
  }
}
