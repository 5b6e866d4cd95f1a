#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/parent_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/sampler_configuration.h"
#include "nerivant/sdk/configuration/span_limits_configuration.h"
#include "nerivant/sdk/configuration/span_processor_configuration.h"
#include "nerivant/sdk/configuration/tracer_configurator_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The tracer provider. Default-constructed, its sampler is the provider's
// default: parent-based with an always-on root.
class TracerProviderConfiguration
{
public:
  // In file order; never empty once parsed.
  std::vector<std::unique_ptr<SpanProcessorConfiguration>> processors;
  std::unique_ptr<SpanLimitsConfiguration> limits;
  std::unique_ptr<SamplerConfiguration> sampler{
      std::make_unique<ParentBasedSamplerConfiguration>()};
  std::unique_ptr<TracerConfiguratorConfiguration> tracer_configurator;
};
}  // namespace nerivant::inline v1::sdk::configuration
