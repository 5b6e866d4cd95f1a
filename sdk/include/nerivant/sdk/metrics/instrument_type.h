#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::metrics
{
// The kind of instrument a measurement comes from. The values are fixed:
// views and cardinality limits are keyed by them.
enum class InstrumentType : uint8_t
{
  kCounter                 = 0,
  kHistogram               = 1,
  kUpDownCounter           = 2,
  kObservableCounter       = 3,
  kObservableGauge         = 4,
  kObservableUpDownCounter = 5,
  kGauge                   = 6,
};
}  // namespace nerivant::inline v1::sdk::metrics
