#pragma once

// Live and dry builds: a dry build runs a configuration through every
// builder, so that whatever cannot be built is found, without any effect
// outside the process.

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Set on the Registry (Registry::SetBuildMode, Registry::IsDryRun) and read
// by the builders it holds.
//
// A dry build checks the model and creates inert objects: it never binds,
// opens files for writing, connects, starts threads that export, or sends
// anything. A builder whose product would do any of that checks every
// setting exactly as a live build does (so a dry build fails where a live
// one would, with the same message) and then returns an inert object of the
// same kind: one that accepts everything and writes, sends or serves nothing.
// Failures that only the outside world can reveal (a port in use, a
// directory that is not writable) are not found by a dry build.
//
// Such a builder keeps a pointer to the registry it is registered in (the
// registry owns it, so the pointer outlives the builder) and asks
// IsDryRun() in Build, so the mode may be set before or after registration.
//
// Builders without outside effects (samplers, processors, readers,
// configurators, providers, in-memory exporters) build the same objects in
// both modes: their options are checked as in a live build, and since every
// exporter under them is inert, the threads of batch processors and periodic
// readers have nowhere to send what they hold.
enum class BuildMode : std::uint8_t
{
  kLive,  // Default: products work and export
  kDry,
};
}  // namespace nerivant::inline v1::sdk::configuration
