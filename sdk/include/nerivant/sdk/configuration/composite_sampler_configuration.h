#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"
#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A sampler made of a tree of composable samplers.
class CompositeSamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;

  std::unique_ptr<ComposableSamplerConfiguration> composable_sampler;
};
}  // namespace nerivant::inline v1::sdk::configuration
