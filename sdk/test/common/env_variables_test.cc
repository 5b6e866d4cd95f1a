/*
 * Checks that reading an environment variable succeeds only for a set, non-empty variable, while
 * an empty or unset one returns false and leaves the output string as it was.
 */
#include "nerivant/sdk/common/env_variables.h"

#include <gtest/gtest.h>

#include <cstdlib>

using nerivant::sdk::common::GetStringEnvironmentVariable;

TEST(EnvVariablesTest, SetEmptyAndUnset)
{
  ::setenv("NRVT_TEST_SET", "value", 1);
  ::setenv("NRVT_TEST_EMPTY", "", 1);
  ::unsetenv("NRVT_TEST_UNSET");

  std::string value = "untouched";
  EXPECT_TRUE(GetStringEnvironmentVariable("NRVT_TEST_SET", value));
  EXPECT_EQ(value, "value");

  value = "untouched";
  EXPECT_FALSE(GetStringEnvironmentVariable("NRVT_TEST_EMPTY", value));
  EXPECT_FALSE(GetStringEnvironmentVariable("NRVT_TEST_UNSET", value));
  EXPECT_EQ(value, "untouched");
}
