#include "nerivant/sdk/configuration/registry_factory.h"

#include "nerivant/sdk/configuration/logs_builders.h"
#include "nerivant/sdk/configuration/metrics_builders.h"
#include "nerivant/sdk/configuration/trace_builders.h"

namespace nerivant::inline v1::sdk::configuration
{
std::unique_ptr<Registry> RegistryFactory::Create()
{
  // Owned from the start: a registration that throws destroys the registry
  // and what it already holds on the way out.
  auto registry = std::make_unique<Registry>();
  RegisterDefaultTraceBuilders(registry.get());
  RegisterDefaultMetricsBuilders(registry.get());
  RegisterDefaultLogsBuilders(registry.get());
  return registry;
}
}  // namespace nerivant::inline v1::sdk::configuration
