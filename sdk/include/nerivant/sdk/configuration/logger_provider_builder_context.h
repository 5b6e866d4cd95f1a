#pragma once

#include "nerivant/sdk/configuration/attribute_limits_configuration.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::configuration
{
class Registry;

// What a logger provider builder receives besides its model. Non-owning
// pointers, valid only during the Build call.
struct LoggerProviderBuilderContext
{
  const Registry *registry{nullptr};
  const sdk::resource::Resource *resource{nullptr};
  // The root "attribute_limits"; null when the configuration has none.
  const AttributeLimitsConfiguration *attribute_limits{nullptr};
};
}  // namespace nerivant::inline v1::sdk::configuration
