#pragma once

// All three nwp gRPC exporters at once.

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporters::nwp
{
// Fills the registry's nwp_grpc slots for spans, push metrics and log
// records, replacing what they held.
void RegisterNwpGrpcExporterBuilders(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporters::nwp
