/*
 * Sampler configuration kind with no settings that samples every span; Accept hands it to its
 * visitor.
 */
#pragma once

#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Samples every span.
class AlwaysOnSamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;
};
}  // namespace nerivant::inline v1::sdk::configuration
