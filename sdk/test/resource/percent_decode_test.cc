#include "nerivant/sdk/resource/percent_decode.h"

#include <gtest/gtest.h>

#include <string>

using nerivant::sdk::resource::detail::PercentDecode;

TEST(PercentDecodeTest, Table)
{
  struct Case
  {
    std::string encoded;
    std::string decoded;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a%20b", "a b"},
      {"%2c%2C", ",,"},
      {"%3D%25", "=%"},  // a decoded "%" is not decoded again
      {"100%", "100%"},  // too short: kept
      {"%4", "%4"},
      {"%zz%20", "%zz "},  // not hexadecimal: kept, the rest still decoded
      {"%e2%9c%93", "\xe2\x9c\x93"},
      {"%00x", std::string("\0x", 2)},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(PercentDecode(c.encoded), c.decoded) << c.encoded;
  }
}
