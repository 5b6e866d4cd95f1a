#pragma once

#include <cstddef>

namespace nerivant::inline v1::sdk::configuration
{
// Cardinality limits per instrument kind, stored as read: 0 means that
// `default_limit` applies, which happens when the limits are applied.
class CardinalityLimitsConfiguration
{
public:
  std::size_t default_limit{2000};
  std::size_t counter{0};
  std::size_t gauge{0};
  std::size_t histogram{0};
  std::size_t observable_counter{0};
  std::size_t observable_gauge{0};
  std::size_t observable_up_down_counter{0};
  std::size_t up_down_counter{0};
};
}  // namespace nerivant::inline v1::sdk::configuration
