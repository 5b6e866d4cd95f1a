/*
 * Defines the always-on and always-off composable samplers and the default builders that turn
 * composable sampler configuration records into samplers. The parent-threshold builder wraps a
 * root sampler that has already been built. The rule-based builder pairs each rule record with a
 * sampler built from it, taken by index. The Make functions at the end hand out each builder as a
 * fresh object that the caller owns.
 */
#include "composable_sampler_builders.h"

#include <utility>
#include <vector>

#include "nerivant/sdk/configuration/composable_always_on_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_always_samplers.h"
#include "nerivant/sdk/configuration/composable_parent_threshold_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_rule_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_rule_based_sampler_rule_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/trace/composable_samplers.h"
#include "trace_builder_messages.h"

namespace nerivant::inline v1::sdk::trace
{
SamplingIntent ComposableAlwaysOnSampler::GetSamplingIntent(
    const nerivant::trace::SpanContext &,
    nerivant::trace::TraceId,
    nostd::string_view,
    nerivant::trace::SpanKind,
    const nerivant::common::KeyValueIterable &,
    const nerivant::trace::SpanContextKeyValueIterable &)
{
  // Unlike the always-off intent's value-initialised one, this intent carries a threshold, set to
  // 0 and marked reliable.
  SamplingIntent intent;
  intent.threshold          = 0;
  intent.has_threshold      = true;
  intent.threshold_reliable = true;
  return intent;
}

nostd::string_view ComposableAlwaysOnSampler::GetDescription() const
{
  return "ComposableAlwaysOnSampler";
}

SamplingIntent ComposableAlwaysOffSampler::GetSamplingIntent(
    const nerivant::trace::SpanContext &,
    nerivant::trace::TraceId,
    nostd::string_view,
    nerivant::trace::SpanKind,
    const nerivant::common::KeyValueIterable &,
    const nerivant::trace::SpanContextKeyValueIterable &)
{
  return SamplingIntent{};  // threshold 0, no threshold, not reliable: samples nothing
}

nostd::string_view ComposableAlwaysOffSampler::GetDescription() const
{
  return "ComposableAlwaysOffSampler";
}
}  // namespace nerivant::inline v1::sdk::trace

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using sdk::trace::ComposableSampler;

// Ignores its record, since the always-on sampler has no settings.
class DefaultComposableAlwaysOnSamplerBuilder final : public ComposableAlwaysOnSamplerBuilder
{
public:
  std::unique_ptr<ComposableSampler> Build(
      const ComposableAlwaysOnSamplerConfiguration *) const override
  {
    return std::make_unique<sdk::trace::ComposableAlwaysOnSampler>();
  }
};

class DefaultComposableAlwaysOffSamplerBuilder final : public ComposableAlwaysOffSamplerBuilder
{
public:
  std::unique_ptr<ComposableSampler> Build(
      const ComposableAlwaysOffSamplerConfiguration *) const override
  {
    return std::make_unique<sdk::trace::ComposableAlwaysOffSampler>();
  }
};

class DefaultComposableProbabilitySamplerBuilder final : public ComposableProbabilitySamplerBuilder
{
public:
  std::unique_ptr<ComposableSampler> Build(
      const ComposableProbabilitySamplerConfiguration *model) const override
  {
    // A missing record gives a ratio of 1.0.
    return std::make_unique<sdk::trace::ComposableProbabilitySampler>(
        model != nullptr ? model->ratio : 1.0);
  }
};

class DefaultComposableParentThresholdSamplerBuilder final
    : public ComposableParentThresholdSamplerBuilder
{
public:
  std::unique_ptr<ComposableSampler> Build(
      const ComposableParentThresholdSamplerConfiguration *model,
      std::unique_ptr<ComposableSampler> &&root) const override
  {
    if (!root)
    {
      // The root's builder returned none: the one of its record, or the
      // always-on default that stands for a missing root.
      throw UnsupportedException(
          model != nullptr && model->root
              ? NullProductMessage(*model->root)
              : NullProductMessage(ComposableAlwaysOnSamplerConfiguration()));
    }
    // The root is moved into shared ownership because the parent-threshold sampler takes a
    // shared_ptr.
    return std::make_unique<sdk::trace::ComposableParentThresholdSampler>(
        std::shared_ptr<ComposableSampler>(std::move(root)));
  }
};

class DefaultComposableRuleBasedSamplerBuilder final : public ComposableRuleBasedSamplerBuilder
{
public:
  std::unique_ptr<ComposableSampler> Build(
      const ComposableRuleBasedSamplerConfiguration *model,
      std::vector<std::unique_ptr<ComposableSampler>> &&rule_samplers) const override
  {
    // Moving the argument into a local empties the caller's vector, even when the build then
    // throws.
    std::vector<std::unique_ptr<ComposableSampler>> samplers = std::move(rule_samplers);
    // Samplers are matched to rules by position, so the two lists must be the same length, with
    // one sampler per rule.
    if (samplers.size() != model->rules.size())
    {
      throw UnsupportedException("rule_samplers size does not match rules size");
    }
    std::vector<sdk::trace::PredicatedSampler> predicated;
    predicated.reserve(samplers.size());
    for (std::size_t i = 0; i < samplers.size(); ++i)
    {
      const auto &rule = model->rules[i];
      // A pair with a null sampler or a null rule is skipped, not refused, so the result can have
      // fewer entries than rules. Order is kept: with three rules where the second sampler is
      // null, the result holds rule 0 and rule 2, in that order.
      if (!samplers[i] || !rule)
      {
        continue;
      }
      sdk::trace::RuleBasedPredicateOptions options;
      // The value and pattern matchers are optional and are set only when the record has them.
      // Otherwise the options keep their defaults.
      if (rule->attribute_values)
      {
        options.attribute_values = sdk::trace::RuleBasedPredicateOptions::AttributeValues{
            rule->attribute_values->key, rule->attribute_values->values};
      }
      if (rule->attribute_patterns)
      {
        options.attribute_patterns = sdk::trace::RuleBasedPredicateOptions::AttributePatterns{
            rule->attribute_patterns->key, rule->attribute_patterns->included,
            rule->attribute_patterns->excluded};
      }
      // The parent and span-kind flags are always copied as they are.
      options.parent_none        = rule->parent.none;
      options.parent_remote      = rule->parent.remote;
      options.parent_local       = rule->parent.local;
      options.span_kind_internal = rule->span_kinds.internal;
      options.span_kind_server   = rule->span_kinds.server;
      options.span_kind_client   = rule->span_kinds.client;
      options.span_kind_producer = rule->span_kinds.producer;
      options.span_kind_consumer = rule->span_kinds.consumer;
      // Each predicate is built from its rule's options and shares ownership of the matching
      // sampler.
      predicated.push_back(sdk::trace::PredicatedSampler{
          std::make_shared<sdk::trace::RuleBasedPredicate>(std::move(options)),
          std::shared_ptr<ComposableSampler>(std::move(samplers[i]))});
    }
    return std::make_unique<sdk::trace::ComposableRuleBasedSampler>(std::move(predicated));
  }
};
}  // namespace

// Each call returns a new builder, owned by the caller.
std::unique_ptr<ComposableAlwaysOnSamplerBuilder> MakeDefaultComposableAlwaysOnSamplerBuilder()
{
  return std::make_unique<DefaultComposableAlwaysOnSamplerBuilder>();
}

std::unique_ptr<ComposableAlwaysOffSamplerBuilder> MakeDefaultComposableAlwaysOffSamplerBuilder()
{
  return std::make_unique<DefaultComposableAlwaysOffSamplerBuilder>();
}

std::unique_ptr<ComposableProbabilitySamplerBuilder>
MakeDefaultComposableProbabilitySamplerBuilder()
{
  return std::make_unique<DefaultComposableProbabilitySamplerBuilder>();
}

std::unique_ptr<ComposableParentThresholdSamplerBuilder>
MakeDefaultComposableParentThresholdSamplerBuilder()
{
  return std::make_unique<DefaultComposableParentThresholdSamplerBuilder>();
}

std::unique_ptr<ComposableRuleBasedSamplerBuilder> MakeDefaultComposableRuleBasedSamplerBuilder()
{
  return std::make_unique<DefaultComposableRuleBasedSamplerBuilder>();
}
}  // namespace nerivant::inline v1::sdk::configuration
