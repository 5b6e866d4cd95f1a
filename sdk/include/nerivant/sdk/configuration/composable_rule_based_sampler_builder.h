#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/composable_rule_based_sampler_configuration.h"
#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a composable "rule_based" sampler; `rule_samplers[i]` belongs to rule i.
// `model` belongs to the configuration: use it during the call, never keep it.
class ComposableRuleBasedSamplerBuilder
{
public:
  virtual ~ComposableRuleBasedSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ComposableRuleBasedSamplerConfiguration *model,
      std::vector<std::unique_ptr<sdk::trace::ComposableSampler>> &&rule_samplers) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
