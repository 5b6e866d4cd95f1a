#pragma once

#include <memory>

#include "nerivant/sdk/configuration/parent_based_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "parent_based" sampler from its five samplers, all already built.
// `model` belongs to the configuration: use it during the call, never keep it.
class ParentBasedSamplerBuilder
{
public:
  virtual ~ParentBasedSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const ParentBasedSamplerConfiguration *model,
      std::unique_ptr<sdk::trace::Sampler> &&root,
      std::unique_ptr<sdk::trace::Sampler> &&remote_parent_sampled,
      std::unique_ptr<sdk::trace::Sampler> &&remote_parent_not_sampled,
      std::unique_ptr<sdk::trace::Sampler> &&local_parent_sampled,
      std::unique_ptr<sdk::trace::Sampler> &&local_parent_not_sampled) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
