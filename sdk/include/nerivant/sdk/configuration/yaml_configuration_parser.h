#pragma once

#include <memory>
#include <string>

#include "nerivant/sdk/configuration/configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Entry points from a YAML file or text to the configuration model.
//
// Neither throws for bad input: an unreadable file, invalid YAML or a schema
// error gives a null result and one Error line through the global log
// handler, naming the place ("<file>:line[col](offset): message").
class YamlConfigurationParser
{
public:
  // An empty `file` falls back to the environment variable NRVT_CONFIG_FILE,
  // then to "config.yaml" in the working directory.
  static std::unique_ptr<Configuration> ParseFile(const std::string &file);

  // `source` names the text in locations and messages.
  static std::unique_ptr<Configuration> ParseString(const std::string &source,
                                                    const std::string &content);
};
}  // namespace nerivant::inline v1::sdk::configuration
