#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_parent_threshold_sampler_configuration.h"
#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a composable "parent_threshold" sampler around the root it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class ComposableParentThresholdSamplerBuilder
{
public:
  virtual ~ComposableParentThresholdSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ComposableParentThresholdSamplerConfiguration *model,
      std::unique_ptr<sdk::trace::ComposableSampler> &&root) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
