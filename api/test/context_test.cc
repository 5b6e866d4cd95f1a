/*
 * Checks Context as an immutable value: SetValue returns a new context in which a newer value
 * shadows the older one, values can be shared objects, equality compares identity rather than
 * contents, and a very long chain of derived contexts can be dropped without trouble.
 */
#include "nerivant/context/context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "nerivant/baggage/baggage.h"

namespace context = nerivant::context;
namespace nostd   = nerivant::nostd;

TEST(ContextTest, SetValueLeavesTheOriginalUnchanged)
{
  const context::Context empty;
  const context::Context one = empty.SetValue("k", int64_t{1});
  const context::Context two = one.SetValue("k", int64_t{2}).SetValue("flag", true);

  EXPECT_FALSE(empty.HasKey("k"));
  EXPECT_TRUE(nostd::holds_alternative<nostd::monostate>(empty.GetValue("k")));
  EXPECT_EQ(nostd::get<int64_t>(one.GetValue("k")), 1);
  EXPECT_FALSE(one.HasKey("flag"));
  EXPECT_EQ(nostd::get<int64_t>(two.GetValue("k")), 2);  // the newer value shadows
  EXPECT_TRUE(nostd::get<bool>(two.GetValue("flag")));
}

TEST(ContextTest, HoldsSharedObjects)
{
  auto baggage = nerivant::baggage::Baggage::GetDefault()->SetValue("a", "1");
  const context::Context ctx("baggage", baggage);
  const context::ContextValue value = ctx.GetValue("baggage");
  const auto *held = nostd::get_if<nostd::shared_ptr<nerivant::baggage::Baggage>>(&value);
  ASSERT_NE(held, nullptr);
  // The context holds the same Baggage object, not a copy.
  EXPECT_EQ(held->get(), baggage.get());
}

TEST(ContextTest, EqualityIsIdentity)
{
  const context::Context a       = context::Context{}.SetValue("k", true);
  const context::Context copy    = a;
  const context::Context rebuilt = context::Context{}.SetValue("k", true);
  EXPECT_EQ(a, copy);
  // Same key and value, built separately, so only identity can tell them apart.
  EXPECT_NE(a, rebuilt);
  EXPECT_EQ(context::Context{}, context::Context{});
}

// Releasing a very long derivation chain must not recurse once per node.
TEST(ContextTest, LongChainIsReleasedWithoutDeepRecursion)
{
  context::Context ctx;
  // A million contexts, each derived from the one before.
  for (int64_t i = 0; i < 1000000; ++i)
  {
    ctx = ctx.SetValue("k", i);
  }
  EXPECT_EQ(nostd::get<int64_t>(ctx.GetValue("k")), 999999);
  // Dropping the last reference releases the whole chain at this point.
  ctx = context::Context{};
  EXPECT_FALSE(ctx.HasKey("k"));
}
