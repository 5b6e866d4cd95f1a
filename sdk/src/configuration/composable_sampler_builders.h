/*
 * Declares the factories of the default builders for the five composable sampler kinds: always on,
 * always off, probability, parent threshold and rule based. Each call returns a new heap-allocated
 * builder of the matching registry builder type, owned by the caller.
 */
#pragma once

// The default builders of the five composable sampler kinds.

#include <memory>

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
std::unique_ptr<ComposableAlwaysOnSamplerBuilder> MakeDefaultComposableAlwaysOnSamplerBuilder();
std::unique_ptr<ComposableAlwaysOffSamplerBuilder> MakeDefaultComposableAlwaysOffSamplerBuilder();
std::unique_ptr<ComposableProbabilitySamplerBuilder>
MakeDefaultComposableProbabilitySamplerBuilder();
std::unique_ptr<ComposableParentThresholdSamplerBuilder>
MakeDefaultComposableParentThresholdSamplerBuilder();
std::unique_ptr<ComposableRuleBasedSamplerBuilder> MakeDefaultComposableRuleBasedSamplerBuilder();
}  // namespace nerivant::inline v1::sdk::configuration
