#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sampling strategies fetched from a remote endpoint.
class JaegerRemoteSamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;

  std::string endpoint{"FIXME"};
  std::size_t interval{60000};                            // milliseconds between two fetches
  std::unique_ptr<SamplerConfiguration> initial_sampler;  // null: the builder's default
};
}  // namespace nerivant::inline v1::sdk::configuration
