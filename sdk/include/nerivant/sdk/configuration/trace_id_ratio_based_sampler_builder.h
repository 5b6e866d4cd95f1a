#pragma once

#include <memory>

#include "nerivant/sdk/configuration/trace_id_ratio_based_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a "trace_id_ratio_based" sampler.
// `model` belongs to the configuration: use it during the call, never keep it.
class TraceIdRatioBasedSamplerBuilder
{
public:
  virtual ~TraceIdRatioBasedSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const TraceIdRatioBasedSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
