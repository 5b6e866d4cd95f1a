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

// The kind's name as configurations spell it ("counter", "up_down_counter",
// ...), for messages and readable output.
constexpr const char *InstrumentTypeName(InstrumentType type) noexcept
{
  switch (type)
  {
    case InstrumentType::kCounter:
      return "counter";
    case InstrumentType::kHistogram:
      return "histogram";
    case InstrumentType::kUpDownCounter:
      return "up_down_counter";
    case InstrumentType::kObservableCounter:
      return "observable_counter";
    case InstrumentType::kObservableGauge:
      return "observable_gauge";
    case InstrumentType::kObservableUpDownCounter:
      return "observable_up_down_counter";
    case InstrumentType::kGauge:
      return "gauge";
  }
  return "instrument";
}
}  // namespace nerivant::inline v1::sdk::metrics
