#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/composable_rule_based_sampler_rule_configuration.h"
#include "nerivant/sdk/configuration/composable_sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The sampler of the first rule that matches a span; no match, no sampling.
class ComposableRuleBasedSamplerConfiguration : public ComposableSamplerConfiguration
{
public:
  void Accept(ComposableSamplerConfigurationVisitor *visitor) const override;

  std::vector<std::unique_ptr<ComposableRuleBasedSamplerRuleConfiguration>> rules;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
