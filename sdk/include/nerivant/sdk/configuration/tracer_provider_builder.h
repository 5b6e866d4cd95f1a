#pragma once

#include <memory>

#include "nerivant/sdk/configuration/tracer_provider_builder_context.h"
#include "nerivant/sdk/configuration/tracer_provider_configuration.h"
#include "nerivant/sdk/trace/tracer_provider.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the tracer provider of "tracer_provider", looking its components up in `context.registry`.
// Called once per build; the context lives only during the call.
class TracerProviderBuilder
{
public:
  virtual ~TracerProviderBuilder() = default;
  virtual std::shared_ptr<sdk::trace::TracerProvider> Build(
      const TracerProviderBuilderContext &context,
      const TracerProviderConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
