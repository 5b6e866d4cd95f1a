/*
 * Lets code act on each kind of composable sampler node without casting: a visitor implements all
 * six pure operations, one per concrete kind including extensions, and each node's Accept picks
 * its own.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class ComposableAlwaysOffSamplerConfiguration;
class ComposableAlwaysOnSamplerConfiguration;
class ComposableProbabilitySamplerConfiguration;
class ComposableParentThresholdSamplerConfiguration;
class ComposableRuleBasedSamplerConfiguration;
class ExtensionComposableSamplerConfiguration;

// Receives each kind of composable sampler.
class ComposableSamplerConfigurationVisitor
{
public:
  // Virtual, so a visitor can be deleted through this base.
  virtual ~ComposableSamplerConfigurationVisitor() = default;

  virtual void VisitComposableAlwaysOff(const ComposableAlwaysOffSamplerConfiguration *model) = 0;
  virtual void VisitComposableAlwaysOn(const ComposableAlwaysOnSamplerConfiguration *model)   = 0;
  virtual void VisitComposableProbability(
      const ComposableProbabilitySamplerConfiguration *model) = 0;
  // Parent-threshold and rule-based nodes own child samplers; whether a visit descends into them
  // is left to the visitor.
  virtual void VisitComposableParentThreshold(
      const ComposableParentThresholdSamplerConfiguration *model)                             = 0;
  virtual void VisitComposableRuleBased(const ComposableRuleBasedSamplerConfiguration *model) = 0;
  virtual void VisitComposableExtension(const ExtensionComposableSamplerConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
