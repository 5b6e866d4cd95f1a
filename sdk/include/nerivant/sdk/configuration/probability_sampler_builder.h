#pragma once

#include <memory>

#include "nerivant/sdk/configuration/probability_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "probability/development" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class ProbabilitySamplerBuilder
{
public:
  virtual ~ProbabilitySamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const ProbabilitySamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
