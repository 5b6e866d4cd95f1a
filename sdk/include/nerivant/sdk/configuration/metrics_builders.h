// The default metrics builders: periodic metric reader, meter configurator
// and meter provider.
#pragma once

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sets the periodic metric reader, meter configurator and meter provider
// slots of `registry` (in that order), replacing what they held. Exporter
// slots are left alone: exporter libraries fill them.
void RegisterDefaultMetricsBuilders(Registry *registry);
}  // namespace nerivant::inline v1::sdk::configuration
