/*
 * Builds an SDK from a configuration file in one call and installs it, using a registry prefilled
 * with the shipped exporters and the default resource detector builders.
 */
#include "nerivant/sdk/configuration/configure.h"

#include "nerivant/exporters/shipped/shipped_exporters.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/registry_factory.h"
#include "nerivant/sdk/configuration/resource_detector_builders.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

namespace nerivant::inline v1::sdk::configuration
{
std::shared_ptr<Registry> CreateShippedRegistry(BuildMode mode)
{
  std::shared_ptr<Registry> registry = RegistryFactory::Create();
  exporter::RegisterShippedExporters(registry.get());
  RegisterDefaultResourceDetectorBuilders(registry.get());
  registry->SetBuildMode(mode);
  return registry;
}

std::unique_ptr<ConfiguredSdk> ConfigureFromFile(const std::string &file)
{
  try
  {
    // Both steps log their one Error line themselves and return null.
    const std::unique_ptr<Configuration> model = YamlConfigurationParser::ParseFile(file);
    if (!model)
    {
      return nullptr;
    }
    // CreateShippedRegistry() is called with its default build mode. Install runs only when the
    // build succeeded, so a failed build leaves the global providers untouched.
    std::unique_ptr<ConfiguredSdk> sdk = ConfiguredSdk::Create(CreateShippedRegistry(), model);
    if (sdk)
    {
      sdk->Install();
    }
    return sdk;
  }
  catch (const std::exception &e)  // out of memory while making the registry
  {
    NRVT_LOG_ERROR("[Configured Sdk] ConfigureFromFile() failed: " << e.what());
  }
  return nullptr;
}
}  // namespace nerivant::inline v1::sdk::configuration
