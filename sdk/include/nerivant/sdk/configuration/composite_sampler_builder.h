#pragma once

#include <memory>

#include "nerivant/sdk/trace/composable_sampler.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the sampler of a "composite/development" entry from its composable sampler.
class CompositeSamplerBuilder
{
public:
  virtual ~CompositeSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      std::unique_ptr<sdk::trace::ComposableSampler> &&composable_sampler) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
