/*
 * Tests that AttributeMap copies every kind of API attribute value into owned storage, replaces a
 * key's value regardless of its previous kind, and can be built from a key-value iterable.
 */
#include "nerivant/sdk/common/attribute_map.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"

namespace common = nerivant::sdk::common;
using nerivant::common::AttributeValue;
using nerivant::nostd::span;
using nerivant::nostd::string_view;

TEST(AttributeMapTest, SetAttributeOwnsEveryKind)
{
  common::AttributeMap map;
  {
    // Everything handed in dies at the end of this block; the map must not care.
    auto text                        = std::make_unique<std::string>("text");
    // These views point into locals of the block; the checks after it pass only if SetAttribute
    // copied the strings, arrays and spans.
    std::vector<string_view> strings = {"a", "bc"};
    std::vector<int32_t> ints        = {1, -2};
    std::vector<uint8_t> bytes       = {0, 255};
    // A plain bool array passed as a span must come back as std::vector<bool>.
    const bool flags[]               = {true, false, true};
    map.SetAttribute("cstr", text->c_str());
    map.SetAttribute("view", string_view(*text));
    map.SetAttribute("strings", span<const string_view>(strings));
    map.SetAttribute("ints", span<const int32_t>(ints));
    map.SetAttribute("bytes", span<const uint8_t>(bytes));
    map.SetAttribute("flags", span<const bool>(flags));
    // The largest uint64_t checks that unsigned 64-bit values keep both their type and their bits.
    map.SetAttribute("u64", uint64_t{18446744073709551615ULL});
    map.SetAttribute("i32", int32_t{-7});
    *text = "overwritten";
  }
  // Both strings read "text", not "overwritten", because the assignment came after the copies were
  // made.
  EXPECT_EQ(std::get<std::string>(map.at("cstr")), "text");
  EXPECT_EQ(std::get<std::string>(map.at("view")), "text");
  EXPECT_EQ(std::get<std::vector<std::string>>(map.at("strings")),
            (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(std::get<std::vector<int32_t>>(map.at("ints")), (std::vector<int32_t>{1, -2}));
  EXPECT_EQ(std::get<std::vector<uint8_t>>(map.at("bytes")), (std::vector<uint8_t>{0, 255}));
  EXPECT_EQ(std::get<std::vector<bool>>(map.at("flags")), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(std::get<uint64_t>(map.at("u64")), 18446744073709551615ULL);
  EXPECT_EQ(std::get<int32_t>(map.at("i32")), -7);
}

TEST(AttributeMapTest, SetAttributeReplacesWhateverKindWasThere)
{
  // The int64_t held under "k" becomes a std::string, and the key is not duplicated.
  common::AttributeMap map{{"k", int64_t{1}}};
  map.SetAttribute("k", "now a string");
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(std::get<std::string>(map.at("k")), "now a string");
}

TEST(AttributeMapTest, BuildsFromKeyValueIterable)
{
  // Bool and double values keep their kinds when read through the iterable view.
  const std::map<std::string, AttributeValue> source = {{"a", true}, {"b", 2.5}};
  nerivant::common::KeyValueIterableView<std::map<std::string, AttributeValue>> view(source);
  const common::AttributeMap map(view);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_TRUE(std::get<bool>(map.at("a")));
  EXPECT_DOUBLE_EQ(std::get<double>(map.at("b")), 2.5);
}
