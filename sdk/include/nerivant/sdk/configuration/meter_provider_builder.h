#pragma once

#include <memory>

#include "nerivant/sdk/configuration/meter_provider_builder_context.h"
#include "nerivant/sdk/configuration/meter_provider_configuration.h"
#include "nerivant/sdk/metrics/meter_provider.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the meter provider of "meter_provider", looking its components up in `context.registry`.
// Called once per build; the context lives only during the call.
class MeterProviderBuilder
{
public:
  virtual ~MeterProviderBuilder() = default;
  virtual std::shared_ptr<sdk::metrics::MeterProvider> Build(
      const MeterProviderBuilderContext &context,
      const MeterProviderConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
