/*
 * Checks the built-in default and empty resources, and Resource::Merge. In a merge the argument's
 * attributes override the receiver's on equal keys, and its schema URL replaces the receiver's
 * unless it is empty. The receiver is left unchanged.
 */
#include "nerivant/sdk/resource/resource.h"

#include <gtest/gtest.h>

#include <string>

#include "nerivant/version.h"

using nerivant::sdk::resource::Resource;
using nerivant::sdk::resource::ResourceAttributes;

namespace
{
// at() throws for a missing key and std::get throws when the value is not a string, so either
// failure ends the test with an exception rather than a wrong comparison.
std::string StringAttribute(const Resource &resource, const std::string &name)
{
  return std::get<std::string>(resource.GetAttributes().at(name));
}
}  // namespace

TEST(ResourceTest, DefaultAndEmpty)
{
  const Resource &defaults = Resource::GetDefault();
  // Exactly four: the service name fallback plus the three telemetry.sdk entries.
  EXPECT_EQ(defaults.GetAttributes().size(), 4u);
  EXPECT_EQ(StringAttribute(defaults, "service.name"), "unknown_service");
  EXPECT_EQ(StringAttribute(defaults, "telemetry.sdk.language"), "cpp");
  EXPECT_EQ(StringAttribute(defaults, "telemetry.sdk.name"), "nerivant");
  EXPECT_EQ(StringAttribute(defaults, "telemetry.sdk.version"), NERIVANT_VERSION);
  EXPECT_TRUE(Resource::GetEmpty().GetAttributes().empty());
  EXPECT_EQ(Resource::GetEmpty().GetSchemaURL(), "");
}

TEST(ResourceTest, MergeLetsTheArgumentWin)
{
  const Resource base(ResourceAttributes{{"a", "base"}, {"b", int64_t{1}}}, "https://base");

  const Resource merged =
      base.Merge(Resource(ResourceAttributes{{"b", "other"}, {"c", true}}, "https://other"));
  // Three keys: a from base, b overridden to "other", c from the argument.
  EXPECT_EQ(merged.GetAttributes().size(), 3u);
  EXPECT_EQ(StringAttribute(merged, "a"), "base");
  EXPECT_EQ(StringAttribute(merged, "b"), "other");
  EXPECT_TRUE(std::get<bool>(merged.GetAttributes().at("c")));
  EXPECT_EQ(merged.GetSchemaURL(), "https://other");

  // An empty schema URL on the argument keeps ours; neither side changes.
  EXPECT_EQ(base.Merge(Resource(ResourceAttributes{{"d", 1.5}})).GetSchemaURL(), "https://base");
  EXPECT_EQ(base.GetAttributes().size(), 2u);
  EXPECT_EQ(std::get<int64_t>(base.GetAttributes().at("b")), 1);
}
