#pragma once

#include <memory>

#include "nerivant/sdk/configuration/view_selector_configuration.h"
#include "nerivant/sdk/configuration/view_stream_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Reshapes the streams of the instruments it selects.
class ViewConfiguration
{
public:
  std::unique_ptr<ViewSelectorConfiguration> selector;
  std::unique_ptr<ViewStreamConfiguration> stream;
};
}  // namespace nerivant::inline v1::sdk::configuration
