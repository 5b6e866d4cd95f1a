#pragma once

#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Samples a share of the traces by trace id.
class TraceIdRatioBasedSamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;

  double ratio{1.0};  // taken as given, not range-checked
};
}  // namespace nerivant::inline v1::sdk::configuration
