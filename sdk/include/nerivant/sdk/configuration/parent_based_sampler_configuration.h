#pragma once

#include <memory>

#include "nerivant/sdk/configuration/always_on_sampler_configuration.h"
#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Follows the parent's decision. A null sampler means the builder's default
// for that case: always-on for the root and the sampled parents, always-off
// for the not-sampled ones.
class ParentBasedSamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;

  std::unique_ptr<SamplerConfiguration> root{std::make_unique<AlwaysOnSamplerConfiguration>()};
  std::unique_ptr<SamplerConfiguration> remote_parent_sampled;
  std::unique_ptr<SamplerConfiguration> remote_parent_not_sampled;
  std::unique_ptr<SamplerConfiguration> local_parent_sampled;
  std::unique_ptr<SamplerConfiguration> local_parent_not_sampled;
};
}  // namespace nerivant::inline v1::sdk::configuration
