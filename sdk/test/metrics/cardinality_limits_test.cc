#include <cstddef>

#include <gtest/gtest.h>

#include "nerivant/sdk/metrics/cardinality_limits.h"

namespace nerivant::sdk::metrics
{
namespace
{
TEST(CardinalityLimitsTest, EachInstrumentTypeReadsItsOwnField)
{
  // Built positionally, as configuration code does: default, then counter,
  // gauge, histogram, observable counter, observable gauge, observable
  // up-down counter, up-down counter.
  const CardinalityLimits limits{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case
  {
    InstrumentType type;
    std::size_t limit;
  };
  const Case cases[] = {
      {InstrumentType::kCounter, 2},         {InstrumentType::kGauge, 3},
      {InstrumentType::kHistogram, 4},       {InstrumentType::kObservableCounter, 5},
      {InstrumentType::kObservableGauge, 6}, {InstrumentType::kObservableUpDownCounter, 7},
      {InstrumentType::kUpDownCounter, 8},   {static_cast<InstrumentType>(99), 1}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(limits.ForInstrumentType(c.type), c.limit);
    EXPECT_EQ(CardinalityLimits{}.ForInstrumentType(c.type), kDefaultCardinalityLimit);
  }
}
}  // namespace
}  // namespace nerivant::sdk::metrics
