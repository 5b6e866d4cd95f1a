#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "nerivant/sdk/common/env_variables.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Reads the whole file; false when it cannot be opened or read (a directory,
// an I/O error), so a half-read file is never parsed.
bool ReadWholeFile(const std::string &name, std::string &content)
{
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(name.c_str(), "rb"),
                                                        &std::fclose);
  if (!file)
  {
    return false;
  }
  char buffer[64 * 1024];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
  {
    content.append(buffer, read);
  }
  return std::ferror(file.get()) == 0;
}
}  // namespace

std::unique_ptr<Configuration> YamlConfigurationParser::ParseFile(const std::string &file)
{
  static const std::string kConfigFileVariable = "NRVT_CONFIG_FILE";

  std::string name = file;
  if (name.empty())
  {
    sdk::common::GetStringEnvironmentVariable(kConfigFileVariable.c_str(), name);
  }
  if (name.empty())
  {
    name = "config.yaml";
  }

  std::string content;
  try
  {
    if (!ReadWholeFile(name, content))
    {
      NRVT_LOG_ERROR("Failed to open yaml file <" << name << ">.");
      return nullptr;
    }
  }
  catch (const std::exception &)  // out of memory for a huge file
  {
    NRVT_LOG_ERROR("Failed to open yaml file <" << name << ">.");
    return nullptr;
  }
  return ParseString(name, content);
}

std::unique_ptr<Configuration> YamlConfigurationParser::ParseString(const std::string &source,
                                                                    const std::string &content)
{
  try
  {
    std::unique_ptr<Document> document = YamlDocument::Parse(source, content);
    if (!document)
    {
      return nullptr;
    }
    ConfigurationParser parser;
    return parser.Parse(std::move(document));
  }
  catch (const InvalidSchemaException &e)
  {
    NRVT_LOG_ERROR(e.location.ToString() << ": " << e.what());
  }
  catch (const std::exception &e)
  {
    NRVT_LOG_ERROR("[Yaml Configuration Parser] Parse failed with exception: " << e.what());
  }
  catch (...)
  {
    NRVT_LOG_ERROR("[Yaml Configuration Parser] Parse failed with unknown exception.");
  }
  return nullptr;
}
}  // namespace nerivant::inline v1::sdk::configuration
