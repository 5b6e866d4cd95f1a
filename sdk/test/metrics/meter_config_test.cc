/*
 * Checks that MeterConfig made by Default(), by default construction or by Enabled() reports
 * enabled and equals Enabled(), while Disabled() reports disabled.
 */
#include <gtest/gtest.h>

#include "nerivant/sdk/metrics/meter_config.h"

namespace nerivant::sdk::metrics
{
namespace
{
TEST(MeterConfigTest, DefaultIsEnabledAndDisabledDiffers)
{
  struct Case
  {
    const char *name;
    MeterConfig config;
    bool enabled;
  };
  const Case cases[] = {{"default", MeterConfig::Default(), true},
                        {"constructed", MeterConfig{}, true},
                        {"enabled", MeterConfig::Enabled(), true},
                        {"disabled", MeterConfig::Disabled(), false}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.config.IsEnabled(), c.enabled);
    // Equality is checked both ways, so each config must match exactly one of Enabled() and
    // Disabled().
    EXPECT_EQ(c.config == MeterConfig::Enabled(), c.enabled);
    EXPECT_EQ(c.config == MeterConfig::Disabled(), !c.enabled);
  }
}
}  // namespace
}  // namespace nerivant::sdk::metrics
