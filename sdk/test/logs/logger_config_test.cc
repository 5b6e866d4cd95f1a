/*
 * Checks the logger configuration value type and the record limits' defaults. The default config,
 * from Default() or from default construction, enables the logger with no severity floor and no
 * trace-based filtering. Create stores its three arguments in order: enabled, minimum severity,
 * trace based. Equality compares all three fields, and default limits allow 128 attributes with no
 * cap on value length.
 */
#include <limits>

#include <gtest/gtest.h>

#include "nerivant/sdk/logs/log_record_limits.h"
#include "nerivant/sdk/logs/logger_config.h"

namespace nerivant::sdk::logs
{
namespace
{
using nerivant::logs::Severity;

TEST(LoggerConfigTest, DefaultKeepsEveryRecord)
{
  // Both ways of getting a default must meet the same expectations.
  for (const LoggerConfig &config : {LoggerConfig::Default(), LoggerConfig{}})
  {
    EXPECT_TRUE(config.IsEnabled());
    EXPECT_EQ(config.GetMinimumSeverity(), Severity::kInvalid);
    EXPECT_FALSE(config.IsTraceBased());
  }
  EXPECT_EQ(LoggerConfig::Default(), LoggerConfig::Create(true, Severity::kInvalid, false));
}

TEST(LoggerConfigTest, CreateKeepsEachFieldAndEqualityComparesAll)
{
  const LoggerConfig base = LoggerConfig::Create(false, Severity::kWarn, true);
  EXPECT_FALSE(base.IsEnabled());
  EXPECT_EQ(base.GetMinimumSeverity(), Severity::kWarn);
  EXPECT_TRUE(base.IsTraceBased());
  EXPECT_EQ(base, LoggerConfig::Create(false, Severity::kWarn, true));

  // Each differs from base in exactly one field.
  const LoggerConfig others[] = {LoggerConfig::Create(true, Severity::kWarn, true),
                                 LoggerConfig::Create(false, Severity::kWarn2, true),
                                 LoggerConfig::Create(false, Severity::kWarn, false)};
  // kWarn2 is a different severity from kWarn, so a single severity step is enough to make two
  // configs unequal.
  for (const LoggerConfig &other : others)
  {
    EXPECT_NE(base, other);
  }
}

TEST(LogRecordLimitsTest, DefaultKeeps128AttributesOfAnyLength)
{
  const LogRecordLimits limits;
  EXPECT_EQ(limits.attribute_count_limit, 128u);
  // The largest size_t stands for no length limit.
  EXPECT_EQ(limits.attribute_value_length_limit, std::numeric_limits<std::size_t>::max());
}
}  // namespace
}  // namespace nerivant::sdk::logs
