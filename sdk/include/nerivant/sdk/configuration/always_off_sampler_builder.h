#pragma once

#include <memory>

#include "nerivant/sdk/configuration/always_off_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes an "always_off" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class AlwaysOffSamplerBuilder
{
public:
  virtual ~AlwaysOffSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const AlwaysOffSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
