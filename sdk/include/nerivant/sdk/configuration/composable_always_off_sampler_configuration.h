/*
 * Leaf of the composable sampler tree with no settings of its own; Accept passes it to the
 * visitor's always-off operation.
 */
#pragma once

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Samples no span.
class ComposableAlwaysOffSamplerConfiguration : public ComposableSamplerConfiguration
{
public:
  void Accept(ComposableSamplerConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
