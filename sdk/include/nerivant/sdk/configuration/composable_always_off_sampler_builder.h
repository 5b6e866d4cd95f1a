#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_always_off_sampler_configuration.h"
#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a composable "always_off" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class ComposableAlwaysOffSamplerBuilder
{
public:
  virtual ~ComposableAlwaysOffSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ComposableAlwaysOffSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
