#pragma once

// One call for applications: read a configuration file, build it with every
// builder this repository ships, and install it.

#include <memory>
#include <string>

#include "nerivant/sdk/configuration/build_mode.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
// A registry holding every builder that ships with nerivant: the defaults of
// RegistryFactory::Create, every exporter of RegisterShippedExporters and
// the resource detectors of RegisterDefaultResourceDetectorBuilders, set to
// `mode`. Add your own exporters, detectors and extensions to it
// before building. Default: a live registry.
std::shared_ptr<Registry> CreateShippedRegistry(BuildMode mode = BuildMode::kLive);

// Parses `file` (empty: $NRVT_CONFIG_FILE, then "config.yaml", as
// YamlConfigurationParser::ParseFile does), builds it with
// CreateShippedRegistry() and installs it as the process-wide propagator
// and providers. Returns the installed SDK, or null after one Error line
// through the SDK's log handler when the file cannot be read, parsed or
// built (nothing is installed then). Never throws.
//
// Keep the result for the life of the application and, before exiting,
// call its Shutdown() so that what the providers buffer is exported.
std::unique_ptr<ConfiguredSdk> ConfigureFromFile(const std::string &file = "");
}  // namespace nerivant::inline v1::sdk::configuration
