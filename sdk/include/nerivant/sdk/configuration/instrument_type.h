#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Kind of instrument a view selects; `none` selects every kind.
enum class InstrumentType : std::uint8_t
{
  none                       = 0,
  counter                    = 1,
  gauge                      = 2,
  histogram                  = 3,
  observable_counter         = 4,
  observable_gauge           = 5,
  observable_up_down_counter = 6,
  up_down_counter            = 7,
};
}  // namespace nerivant::inline v1::sdk::configuration
