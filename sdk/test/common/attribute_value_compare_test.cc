#include "nerivant/sdk/common/attribute_value_compare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace common = nerivant::sdk::common;
using nerivant::common::AttributeValue;
using nerivant::nostd::span;
using nerivant::nostd::string_view;

// Every API value equals its owned copy and hashes alike, whatever form it
// came in: a hash that disagreed would split one attribute set in two.
TEST(AttributeValueCompareTest, OwnedCopyEqualsAndHashesAlike)
{
  const bool flags[]                       = {true, false};
  const int64_t longs[]                    = {1, -2};
  const double doubles[]                   = {0.5, -0.0};
  const string_view strings[]              = {"a", "bc"};
  const uint8_t bytes[]                    = {0, 255};
  const std::vector<AttributeValue> values = {true,
                                              int32_t{-3},
                                              int64_t{1} << 40,
                                              uint32_t{7},
                                              2.5,
                                              "text",
                                              string_view("text"),
                                              span<const bool>(flags),
                                              span<const int64_t>(longs),
                                              span<const double>(doubles),
                                              span<const string_view>(strings),
                                              uint64_t{1} << 63,
                                              span<const uint8_t>(bytes)};
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    SCOPED_TRACE(i);
    const common::OwnedAttributeValue owned = common::ToOwnedAttributeValue(values[i]);
    EXPECT_TRUE(common::AttributeValueEquals(owned, values[i]));
    EXPECT_EQ(common::HashAttributeValue(owned), common::HashAttributeValue(values[i]));
  }
  // The text forms hash alike; 0.0 and -0.0 are equal and hash alike.
  EXPECT_EQ(common::HashAttributeValue(AttributeValue("text")),
            common::HashAttributeValue(AttributeValue(string_view("text"))));
  EXPECT_EQ(common::HashAttributeValue(common::OwnedAttributeValue(0.0)),
            common::HashAttributeValue(AttributeValue(-0.0)));
}

TEST(AttributeValueCompareTest, DifferentKindsOrContentDiffer)
{
  struct Case
  {
    common::OwnedAttributeValue owned;
    AttributeValue value;
  };
  const int32_t ints[] = {1, 2};
  const Case cases[]   = {
        {int64_t{1}, int32_t{1}},         // no widening
        {std::string("1"), int64_t{1}},   // no conversion
        {std::string("tex"), "text"},     // a C string longer than the owned text
        {std::string("text"), "tex"},     // shorter
        {std::string("te\0t", 4), "te"},  // an embedded NUL never equals a C string
        {std::string("text"), static_cast<const char *>(nullptr)},
        {std::vector<int32_t>{1, 2, 3}, span<const int32_t>(ints)},
        {std::vector<int64_t>{1, 2}, span<const int32_t>(ints)},
  };
  for (const Case &c : cases)
  {
    EXPECT_FALSE(common::AttributeValueEquals(c.owned, c.value));
  }
}
