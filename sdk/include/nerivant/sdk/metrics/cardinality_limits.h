#pragma once

#include <cstddef>

#include "nerivant/sdk/metrics/instrument_type.h"

namespace nerivant::inline v1::sdk::metrics
{
// The number of distinct attribute sets a metric stream keeps when nothing
// else is configured; measurements beyond it are folded into one overflow set.
inline constexpr std::size_t kDefaultCardinalityLimit = 2000;

// Per-instrument-type cardinality limits of a reader's streams.
struct CardinalityLimits
{
  std::size_t default_limit{kDefaultCardinalityLimit};
  std::size_t counter{kDefaultCardinalityLimit};
  std::size_t gauge{kDefaultCardinalityLimit};
  std::size_t histogram{kDefaultCardinalityLimit};
  std::size_t observable_counter{kDefaultCardinalityLimit};
  std::size_t observable_gauge{kDefaultCardinalityLimit};
  std::size_t observable_up_down_counter{kDefaultCardinalityLimit};
  std::size_t up_down_counter{kDefaultCardinalityLimit};

  // The limit for streams of `type`; `default_limit` for a type it does not
  // know.
  constexpr std::size_t ForInstrumentType(InstrumentType type) const noexcept
  {
    switch (type)
    {
      case InstrumentType::kCounter:
        return counter;
      case InstrumentType::kHistogram:
        return histogram;
      case InstrumentType::kUpDownCounter:
        return up_down_counter;
      case InstrumentType::kObservableCounter:
        return observable_counter;
      case InstrumentType::kObservableGauge:
        return observable_gauge;
      case InstrumentType::kObservableUpDownCounter:
        return observable_up_down_counter;
      case InstrumentType::kGauge:
        return gauge;
    }
    return default_limit;
  }

  bool operator==(const CardinalityLimits &) const noexcept = default;
};
}  // namespace nerivant::inline v1::sdk::metrics
