#pragma once

#include <memory>

#include "nerivant/sdk/configuration/composable_rule_based_sampler_rule_attribute_patterns_configuration.h"
#include "nerivant/sdk/configuration/composable_rule_based_sampler_rule_attribute_values_configuration.h"
#include "nerivant/sdk/configuration/composable_sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// One rule of a rule-based sampler: a span matches when it meets every
// condition given; a null condition is not checked. A flag is set when its
// value is listed; the flags keep the order in which the SDK's rule
// predicate takes them (parent, then span kinds).
class ComposableRuleBasedSamplerRuleConfiguration
{
public:
  class ParentFlags
  {
  public:
    bool none{false};
    bool remote{false};
    bool local{false};
  };

  class SpanKindFlags
  {
  public:
    bool internal{false};
    bool server{false};
    bool client{false};
    bool producer{false};
    bool consumer{false};
  };

  std::unique_ptr<ComposableRuleBasedSamplerRuleAttributeValuesConfiguration> attribute_values;
  std::unique_ptr<ComposableRuleBasedSamplerRuleAttributePatternsConfiguration> attribute_patterns;
  ParentFlags parent;
  SpanKindFlags span_kinds;
  std::unique_ptr<ComposableSamplerConfiguration> sampler;
};
}  // namespace nerivant::inline v1::sdk::configuration
