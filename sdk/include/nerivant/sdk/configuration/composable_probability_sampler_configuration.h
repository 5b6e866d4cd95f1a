#pragma once

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Samples a share of the traces.
class ComposableProbabilitySamplerConfiguration : public ComposableSamplerConfiguration
{
public:
  void Accept(ComposableSamplerConfigurationVisitor *visitor) const override;

  double ratio{1.0};  // 0 to 1 inclusive
};
}  // namespace nerivant::inline v1::sdk::configuration
