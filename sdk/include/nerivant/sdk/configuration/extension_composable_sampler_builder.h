#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_composable_sampler_configuration.h"
#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a composable sampler written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionComposableSamplerBuilder
{
public:
  virtual ~ExtensionComposableSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::ComposableSampler> Build(
      const ExtensionComposableSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
