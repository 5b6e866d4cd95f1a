#pragma once

// Builders of the shipped resource detectors (host, process, container,
// service) and the call that registers them.

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
// Fills the registry's container, host, process and service detector slots
// with the detectors of nerivant/sdk/resource/detectors.h, replacing what
// they held. Kept out of RegistryFactory::Create, whose registry holds no
// detector, so an application chooses which detectors it ships.
// REQUIRES: registry != nullptr.
void RegisterDefaultResourceDetectorBuilders(Registry *registry);
}  // namespace nerivant::inline v1::sdk::configuration
