#pragma once

#include <cstdint>
#include <string>

#include "nerivant/sdk/metrics/instrument_type.h"

namespace nerivant::inline v1::sdk::metrics
{
// Whether an instrument's measurements are integers or floating point.
enum class InstrumentValueType : uint8_t
{
  kInt64  = 0,
  kDouble = 1,
};

// The identity of an instrument as given to Meter::Create...: what exported
// metrics are named and described by.
struct InstrumentDescriptor
{
  std::string name;
  std::string description;
  std::string unit;
  InstrumentType type{InstrumentType::kCounter};
  InstrumentValueType value_type{InstrumentValueType::kInt64};
};
}  // namespace nerivant::inline v1::sdk::metrics
