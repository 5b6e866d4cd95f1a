#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_always_on_sampler_configuration.h"
#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a composable "always_on" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class ComposableAlwaysOnSamplerBuilder
{
public:
  virtual ~ComposableAlwaysOnSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ComposableAlwaysOnSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
