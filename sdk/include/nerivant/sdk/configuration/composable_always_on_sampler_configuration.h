/*
 * Leaf of the composable sampler tree with no settings of its own; Accept passes it to the
 * visitor's always-on operation.
 */
#pragma once

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Samples every span.
class ComposableAlwaysOnSamplerConfiguration : public ComposableSamplerConfiguration
{
public:
  void Accept(ComposableSamplerConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
