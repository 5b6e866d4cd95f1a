#pragma once

#include <memory>

#include "nerivant/sdk/configuration/jaeger_remote_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "jaeger_remote" sampler around the initial sampler it takes over.
// `model` belongs to the configuration: use it during the call, never keep it.
class JaegerRemoteSamplerBuilder
{
public:
  virtual ~JaegerRemoteSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const JaegerRemoteSamplerConfiguration *model,
      std::unique_ptr<sdk::trace::Sampler> &&initial_sampler) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
