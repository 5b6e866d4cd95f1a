#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Temporality an exporter asks for, per instrument kind.
enum class TemporalityPreference : std::uint8_t
{
  cumulative = 0,
  delta      = 1,
  low_memory = 2,
};
}  // namespace nerivant::inline v1::sdk::configuration
