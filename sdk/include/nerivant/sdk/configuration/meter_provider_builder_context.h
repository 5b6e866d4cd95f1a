#pragma once

#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::configuration
{
class Registry;

// What a meter provider builder receives besides its model. Non-owning
// pointers, valid only during the Build call.
struct MeterProviderBuilderContext
{
  const Registry *registry{nullptr};
  const sdk::resource::Resource *resource{nullptr};
};
}  // namespace nerivant::inline v1::sdk::configuration
