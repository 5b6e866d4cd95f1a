#pragma once

#include <memory>

#include "nerivant/sdk/configuration/extension_sampler_configuration.h"
#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a sampler written under its own name; reads its settings from `model->node`.
// `model` belongs to the configuration: use it during the call, never keep it.
class ExtensionSamplerBuilder
{
public:
  virtual ~ExtensionSamplerBuilder() = default;
  virtual std::unique_ptr<sdk::trace::Sampler> Build(
      const ExtensionSamplerConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
