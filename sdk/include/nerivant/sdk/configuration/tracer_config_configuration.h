#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// How one tracer behaves.
class TracerConfigConfiguration
{
public:
  bool enabled{true};
};
}  // namespace nerivant::inline v1::sdk::configuration
