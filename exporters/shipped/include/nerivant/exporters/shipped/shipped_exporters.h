#pragma once

// One call that registers every exporter this repository ships.

namespace nerivant::inline v1::sdk::configuration
{
class Registry;
}  // namespace nerivant::inline v1::sdk::configuration

namespace nerivant::inline v1::exporter
{
// Fills the registry slot of every exporter that ships with nerivant, for
// each signal, replacing what those slots held; slots of exporters that do
// not ship yet are left as they are. Today: the console and nwp_file span,
// metric and log record exporters and the Prometheus pull exporter.
// Applications that want only some exporters call their libraries' own
// registration functions instead.
//
// REQUIRES: `registry` is not null and not being used for a build.
void RegisterShippedExporters(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporter
