#pragma once

#include <memory>

#include "nerivant/sdk/configuration/always_on_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes an "always_on" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class AlwaysOnSamplerBuilder
{
public:
  virtual ~AlwaysOnSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const AlwaysOnSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
