/*
 * Tests InstrumentationScope as built by its Create factory: how Create takes its attributes, what
 * HashCode covers, how == and equal compare the name, version, schema URL and attributes, and how
 * SetAttribute stores values. Most equality checks are table-driven, and each failing row prints
 * enough to identify it. Attribute equality is strict about the value's type: the same number held
 * as different integer types, or as bool and integer, is unequal. Doubles compare by value, so 0.0
 * equals -0.0 and NaN is never equal, even to itself. equal matches a scope against plain strings
 * and an optional API key-value iterable instead of a second scope.
 */
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"

using nerivant::common::AttributeValue;
using nerivant::common::KeyValueIterableView;
using nerivant::sdk::common::AttributeMap;
using nerivant::sdk::common::OwnedAttributeValue;
using nerivant::sdk::instrumentationscope::InstrumentationScope;

namespace
{
// Used to show that NaN makes attributes unequal in owned values, in API values and inside arrays.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using ApiAttributes = std::vector<std::pair<std::string_view, AttributeValue>>;

// Builds an AttributeMap from a brace list of pairs, so that each table row can be written inline.
AttributeMap Owned(std::initializer_list<std::pair<const std::string, OwnedAttributeValue>> values)
{
  AttributeMap map;
  map.insert(values.begin(), values.end());
  return map;
}
}  // namespace

TEST(InstrumentationScopeTest, CreateTakesOrCopiesTheAttributes)
{
  AttributeMap moved     = Owned({{"k", int64_t{1}}});
  // The rvalue overload is expected to move the map, which leaves the source empty.
  const auto from_rvalue = InstrumentationScope::Create("n", "1", "u", std::move(moved));
  EXPECT_TRUE(moved.empty());

  const AttributeMap kept = Owned({{"k", int64_t{1}}});
  // A const lvalue map is copied, so the source keeps its single entry.
  const auto from_const   = InstrumentationScope::Create("n", "1", "u", kept);
  EXPECT_EQ(kept.size(), 1u);

  EXPECT_EQ(from_rvalue->GetAttributes(), kept);
  EXPECT_EQ(*from_rvalue, *from_const);
  EXPECT_EQ(from_const->GetName(), "n");
  EXPECT_EQ(from_const->GetVersion(), "1");
  EXPECT_EQ(from_const->GetSchemaURL(), "u");

  // With only a name, the version and schema URL default to empty strings and there are no
  // attributes.
  const auto bare = InstrumentationScope::Create("only-name");
  EXPECT_EQ(bare->GetVersion(), "");
  EXPECT_EQ(bare->GetSchemaURL(), "");
  EXPECT_TRUE(bare->GetAttributes().empty());
}

TEST(InstrumentationScopeTest, HashCoversTheConcatenatedStringsOnly)
{
  const auto plain = InstrumentationScope::Create("lib", "1.0", "https://s");
  const auto with_attr =
      InstrumentationScope::Create("lib", "1.0", "https://s", Owned({{"k", true}}));
  EXPECT_EQ(plain->HashCode(), std::hash<std::string>{}("lib1.0https://s"));
  EXPECT_EQ(plain->HashCode(), with_attr->HashCode());
  EXPECT_NE(*plain, *with_attr);

  // Nothing separates the parts, so these collide and only == tells them apart.
  const auto ab_c = InstrumentationScope::Create("ab", "c");
  const auto a_bc = InstrumentationScope::Create("a", "bc");
  EXPECT_EQ(ab_c->HashCode(), a_bc->HashCode());
  EXPECT_NE(*ab_c, *a_bc);

  // Adding an attribute after creation leaves the hash as it was, so a hash stored earlier still
  // matches.
  const std::size_t before = plain->HashCode();
  plain->SetAttribute("added", int32_t{1});
  EXPECT_EQ(plain->HashCode(), before);
}

TEST(InstrumentationScopeTest, EqualityOfStrings)
{
  struct Case
  {
    const char *name, *version, *schema_url;
    bool equal;
  };
  // Each row differs from ("lib", "1", "u") in one part. The row ("lib1", "", "u") concatenates to
  // the same "lib1u" but is unequal, so equality compares the parts separately, unlike the hash.
  const Case cases[] = {
      {"lib", "1", "u", true}, {"Lib", "1", "u", false}, {"lib", "2", "u", false},
      {"lib", "1", "", false}, {"lib1", "", "u", false},
  };
  const auto scope = InstrumentationScope::Create("lib", "1", "u");
  for (const Case &c : cases)
  {
    const auto other = InstrumentationScope::Create(c.name, c.version, c.schema_url);
    EXPECT_EQ(*scope == *other, c.equal) << c.name << "/" << c.version << "/" << c.schema_url;
    // A null attribute iterable matches this scope, which has no attributes, so only the strings
    // decide.
    EXPECT_EQ(scope->equal(c.name, c.version, c.schema_url, nullptr), c.equal)
        << c.name << "/" << c.version << "/" << c.schema_url;
  }
}

TEST(InstrumentationScopeTest, EqualityOfAttributes)
{
  struct Case
  {
    AttributeMap left, right;
    bool equal;
  };
  // Rows pair two maps for scopes with identical strings. int32 1 against int64 1, and true
  // against int32 1, are unequal. 0.0 equals -0.0. A NaN, even one inside a vector, makes the maps
  // unequal. Keys and entry counts must match exactly.
  const Case cases[] = {
      {{}, {}, true},
      {Owned({{"k", int64_t{1}}}), Owned({{"k", int64_t{1}}}), true},
      {Owned({{"k", int32_t{1}}}), Owned({{"k", int64_t{1}}}), false},
      {Owned({{"k", uint32_t{1}}}), Owned({{"k", uint64_t{1}}}), false},
      {Owned({{"k", true}}), Owned({{"k", int32_t{1}}}), false},
      {Owned({{"k", 0.0}}), Owned({{"k", -0.0}}), true},
      {Owned({{"k", kNaN}}), Owned({{"k", kNaN}}), false},
      {Owned({{"k", std::string("v")}}), Owned({{"k", std::string("v")}}), true},
      {Owned({{"k", std::string("v")}}), Owned({{"k", std::string("V")}}), false},
      {Owned({{"k", std::vector<double>{1, kNaN}}}), Owned({{"k", std::vector<double>{1, kNaN}}}),
       false},
      {Owned({{"k", std::vector<std::string>{"a", "b"}}}),
       Owned({{"k", std::vector<std::string>{"a", "b"}}}), true},
      {Owned({{"k", std::vector<std::string>{"a", "b"}}}),
       Owned({{"k", std::vector<std::string>{"a"}}}), false},
      {Owned({{"k", std::vector<bool>{true, false}}}),
       Owned({{"k", std::vector<bool>{true, true}}}), false},
      {Owned({{"k", std::vector<uint8_t>{1, 2}}}), Owned({{"k", std::vector<uint8_t>{1, 2}}}),
       true},
      {Owned({{"k", std::vector<int32_t>{1}}}), Owned({{"k", std::vector<int64_t>{1}}}), false},
      {Owned({{"k", 1.0}}), Owned({{"j", 1.0}}), false},
      {Owned({{"k", 1.0}}), Owned({{"k", 1.0}, {"j", 1.0}}), false},
      {Owned({{"k", 1.0}, {"j", 1.0}}), Owned({{"k", 1.0}}), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
  {
    const auto left  = InstrumentationScope::Create("n", "v", "u", cases[i].left);
    const auto right = InstrumentationScope::Create("n", "v", "u", cases[i].right);
    EXPECT_EQ(*left == *right, cases[i].equal) << "case " << i;
    // Both orders are checked, so that a map with an extra key fails whichever side it is on.
    EXPECT_EQ(*right == *left, cases[i].equal) << "case " << i;
  }
}

TEST(InstrumentationScopeTest, NaNAttributeIsUnequalEvenToItself)
{
  const auto scope = InstrumentationScope::Create("n", "", "", Owned({{"k", kNaN}}));
  // A NaN attribute makes a scope unequal to itself, and the same holds when it is matched against
  // an API view.
  EXPECT_FALSE(*scope == *scope);
  const ApiAttributes api{{"k", kNaN}};
  const KeyValueIterableView<ApiAttributes> view(api);
  EXPECT_FALSE(scope->equal("n", "", "", &view));
}

TEST(InstrumentationScopeTest, EqualComparesOwnedWithApiValues)
{
  // Static arrays give the spans in the rows storage that lives for the whole test.
  static const int32_t int32s[]         = {1, 2};
  static const int64_t int64s[]         = {1, 2};
  static const uint32_t uint32s[]       = {1, 2};
  static const uint64_t uint64s[]       = {1, 2};
  static const uint8_t bytes[]          = {1, 2};
  static const double doubles[]         = {1.5, -0.0};
  static const double nans[]            = {kNaN};
  static const bool bools[]             = {true, false};
  static const std::string_view views[] = {"a", "b"};
  static const std::string_view other[] = {"a", "c"};
  using nerivant::nostd::span;
  struct Case
  {
    OwnedAttributeValue owned;
    AttributeValue api;
    bool equal;
  };
  // The owned value must match the API value's type. std::string matches const char* or
  // string_view with the same bytes, but not string_view("v\0", 2), because length counts. Vectors
  // match spans of the same element type and length element by element, so {1.5, 0.0} matches
  // {1.5, -0.0}. A scalar never matches a span, even a one-element span holding an equal value.
  const Case cases[] = {
      {true, true, true},
      {true, false, false},
      {true, int32_t{1}, false},
      {int32_t{1}, int32_t{1}, true},
      {int32_t{1}, int32_t{2}, false},
      {int64_t{1}, int32_t{1}, false},
      {int32_t{1}, int64_t{1}, false},
      {int64_t{5}, int64_t{5}, true},
      {uint32_t{7}, uint32_t{7}, true},
      {uint32_t{7}, int32_t{7}, false},
      {uint64_t{7}, uint64_t{7}, true},
      {uint64_t{7}, int64_t{7}, false},
      {0.0, -0.0, true},
      {kNaN, kNaN, false},
      {1.0, int32_t{1}, false},
      {std::string("v"), "v", true},
      {std::string("v"), "vx", false},
      {std::string("v"), std::string_view("v"), true},
      {std::string("v"), std::string_view("v\0", 2), false},
      {std::string("1"), int32_t{1}, false},
      {std::vector<int32_t>{1, 2}, span<const int32_t>(int32s), true},
      {std::vector<int32_t>{1}, span<const int32_t>(int32s), false},
      {std::vector<int32_t>{1, 2}, span<const int64_t>(int64s), false},
      {std::vector<int64_t>{1, 2}, span<const int64_t>(int64s), true},
      {std::vector<uint32_t>{1, 2}, span<const uint32_t>(uint32s), true},
      {std::vector<uint64_t>{1, 2}, span<const uint64_t>(uint64s), true},
      {std::vector<uint8_t>{1, 2}, span<const uint8_t>(bytes), true},
      {std::vector<uint8_t>{1, 3}, span<const uint8_t>(bytes), false},
      {std::vector<bool>{true, false}, span<const bool>(bools), true},
      {std::vector<bool>{true, true}, span<const bool>(bools), false},
      {std::vector<double>{1.5, 0.0}, span<const double>(doubles), true},
      {std::vector<double>{kNaN}, span<const double>(nans), false},
      {std::vector<std::string>{"a", "b"}, span<const std::string_view>(views), true},
      {std::vector<std::string>{"a", "b"}, span<const std::string_view>(other), false},
      {int32_t{1}, span<const int32_t>(int32s).first(1), false},
  };
  for (const Case &c : cases)
  {
    const auto scope = InstrumentationScope::Create("n", "v", "u", Owned({{"k", c.owned}}));
    const ApiAttributes api{{"k", c.api}};
    const KeyValueIterableView<ApiAttributes> view(api);
    // On failure, the message prints the variant index of each side to identify the type pair.
    EXPECT_EQ(scope->equal("n", "v", "u", &view), c.equal)
        << "owned alternative " << c.owned.index() << " vs api alternative " << c.api.index();
  }
}

TEST(InstrumentationScopeTest, EqualMatchesKeysAndCounts)
{
  const auto empty = InstrumentationScope::Create("n");
  const auto one   = InstrumentationScope::Create("n", "", "", Owned({{"k", int32_t{1}}}));
  struct Case
  {
    const InstrumentationScope *scope;
    ApiAttributes api;
    bool with_iterable;
    bool equal;
  };
  // A null iterable and an empty iterable both match only the scope without attributes. Otherwise
  // keys and counts must agree exactly, so a missing key, a different key or an extra API key each
  // fail.
  const Case cases[] = {
      {empty.get(), {}, false, true},
      {one.get(), {}, false, false},
      {empty.get(), {}, true, true},
      {one.get(), {{"k", int32_t{1}}}, true, true},
      {one.get(), {{"j", int32_t{1}}}, true, false},
      {one.get(), {{"k", int32_t{1}}, {"j", int32_t{1}}}, true, false},
      {empty.get(), {{"k", int32_t{1}}}, true, false},
  };
  for (const Case &c : cases)
  {
    const KeyValueIterableView<ApiAttributes> view(c.api);
    EXPECT_EQ(c.scope->equal("n", "", "", c.with_iterable ? &view : nullptr), c.equal)
        << "attributes " << c.scope->GetAttributes().size() << " api " << c.api.size()
        << (c.with_iterable ? "" : " (null)");
  }
}

TEST(InstrumentationScopeTest, SetAttributeCopiesAndReplaces)
{
  const auto scope = InstrumentationScope::Create("n", "", "", Owned({{"k", int32_t{1}}}));
  {
    // These values are changed or destroyed before the check, so a passing expectation shows that
    // SetAttribute stored copies. The const char* becomes std::string, and the span of string_view
    // becomes vector<string>.
    std::vector<std::string_view> temporary{"x", "y"};
    std::string text = "first";
    scope->SetAttribute("list", nerivant::nostd::span<const std::string_view>(temporary));
    scope->SetAttribute("k", text.c_str());
    text.assign("overwritten");
    temporary[0] = "changed";
  }
  const auto expected =
      Owned({{"k", std::string("first")}, {"list", std::vector<std::string>{"x", "y"}}});
  EXPECT_EQ(scope->GetAttributes(), expected);

  // Setting an existing key replaces its value, even with a different type, and the map still
  // holds 2 entries.
  scope->SetAttribute("k", 2.5);
  EXPECT_EQ(scope->GetAttributes().size(), 2u);
  EXPECT_EQ(scope->GetAttributes().at("k"), OwnedAttributeValue(2.5));
}
