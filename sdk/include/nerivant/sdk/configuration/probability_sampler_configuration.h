#pragma once

#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Samples a share of the traces.
class ProbabilitySamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;

  double ratio{1.0};  // 0 to 1 inclusive
};
}  // namespace nerivant::inline v1::sdk::configuration
