#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_probability_sampler_configuration.h"
#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a composable "probability" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class ComposableProbabilitySamplerBuilder
{
public:
  virtual ~ComposableProbabilitySamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ComposableProbabilitySamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
