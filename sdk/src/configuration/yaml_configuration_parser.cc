/*
 * Reads a YAML configuration from a file or a string and turns it into a Configuration, reporting
 * every failure through the log and a null result, never an exception. ParseFile resolves and
 * reads the file, then hands the text to ParseString. ParseString builds a YamlDocument and passes
 * it to ConfigurationParser.
 */
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

#include <exception>
#include <memory>

#include "configuration_file.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace nerivant::inline v1::sdk::configuration
{
std::unique_ptr<Configuration> YamlConfigurationParser::ParseFile(const std::string &file)
{
  const std::string name              = ResolveConfigurationFileName(file);
  const ConfigurationFileContent read = ReadConfigurationFile(name);
  if (!read.content)
  {
    // The file name is logged as an error and the reason only at debug level.
    NRVT_LOG_ERROR("Failed to open yaml file <" << name << ">.");
    NRVT_LOG_DEBUG("[Yaml Configuration Parser] " << name << ": " << read.problem);
    return nullptr;
  }
  // The resolved name becomes the source, so error locations name the file.
  return ParseString(name, *read.content);
}

std::unique_ptr<Configuration> YamlConfigurationParser::ParseString(const std::string &source,
                                                                    const std::string &content)
{
  try
  {
    std::unique_ptr<Document> document = YamlDocument::Parse(source, content);
    if (!document)
    {
      // YamlDocument::Parse has already logged why it failed.
      return nullptr;
    }
    ConfigurationParser parser;
    return parser.Parse(std::move(document));
  }
  catch (const InvalidSchemaException &e)
  {
    // Schema errors are prefixed with their location in the file.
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
