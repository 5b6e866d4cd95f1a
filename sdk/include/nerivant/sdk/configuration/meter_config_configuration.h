#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// How one meter behaves.
class MeterConfigConfiguration
{
public:
  bool enabled{true};
};
}  // namespace nerivant::inline v1::sdk::configuration
