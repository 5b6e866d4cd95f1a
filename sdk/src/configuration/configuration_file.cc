#include "configuration_file.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "nerivant/sdk/common/env_variables.h"

namespace nerivant::inline v1::sdk::configuration
{
std::string ResolveConfigurationFileName(const std::string &file)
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
  return name;
}

bool ReadConfigurationFile(const std::string &name, std::string &content) noexcept
{
  try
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
  catch (const std::exception &)  // not enough memory for the file
  {
    return false;
  }
}
}  // namespace nerivant::inline v1::sdk::configuration
