#pragma once

#include <memory>

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
// A registry with every default builder of the system, for applications
// that then add only the builders of the exporters, resource detectors and
// extensions they use.
class RegistryFactory
{
public:
  // A new registry holding the five standard propagators, then the default
  // trace, metrics and logs builders (RegisterDefaultTraceBuilders,
  // RegisterDefaultMetricsBuilders, RegisterDefaultLogsBuilders): samplers,
  // processors, the periodic metric reader, configurators and the three
  // providers; no exporter, resource detector or extension builder. Each
  // call returns a registry of its own. An exception (out of memory) reaches
  // the caller with everything made so far destroyed.
  static std::unique_ptr<Registry> Create();
};
}  // namespace nerivant::inline v1::sdk::configuration
