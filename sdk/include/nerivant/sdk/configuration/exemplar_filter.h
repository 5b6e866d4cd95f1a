#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Which measurements may become exemplars.
enum class ExemplarFilter : std::uint8_t
{
  always_on   = 0,
  always_off  = 1,
  trace_based = 2,
};
}  // namespace nerivant::inline v1::sdk::configuration
