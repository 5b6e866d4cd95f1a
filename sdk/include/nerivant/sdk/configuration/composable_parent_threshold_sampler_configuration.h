#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Keeps the parent's threshold; `root` decides for spans without a parent.
class ComposableParentThresholdSamplerConfiguration : public ComposableSamplerConfiguration
{
public:
  void Accept(ComposableSamplerConfigurationVisitor *visitor) const override;

  std::unique_ptr<ComposableSamplerConfiguration> root;
};
}  // namespace nerivant::inline v1::sdk::configuration
