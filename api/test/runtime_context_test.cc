#include "nerivant/context/runtime_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace context = nerivant::context;
namespace nostd   = nerivant::nostd;

namespace
{
context::Context Numbered(int64_t n)
{
  return context::Context("n", n);
}

// The number of the current context, 0 when nothing is attached.
int64_t CurrentNumber()
{
  const auto value = context::RuntimeContext::GetValue("n");
  return nostd::holds_alternative<int64_t>(value) ? nostd::get<int64_t>(value) : 0;
}
}  // namespace

TEST(RuntimeContextTest, AttachMakesCurrentAndTokenRestores)
{
  EXPECT_EQ(CurrentNumber(), 0);
  {
    auto outer = context::RuntimeContext::Attach(Numbered(1));
    EXPECT_EQ(CurrentNumber(), 1);
    {
      auto inner = context::RuntimeContext::Attach(Numbered(2));
      EXPECT_EQ(CurrentNumber(), 2);
    }
    EXPECT_EQ(CurrentNumber(), 1);
  }
  EXPECT_EQ(CurrentNumber(), 0);
}

// Attach 1, 2, 3, then detach in the given order: after each detach the
// current context is the one current when the detached token was attached,
// and tokens already swept away detach nothing.
TEST(RuntimeContextTest, DetachInAnyOrder)
{
  struct Case
  {
    std::vector<int> order;        // token indexes 0..2, in detach order
    std::vector<bool> detached;    // Detach's result for each step
    std::vector<int64_t> current;  // current number after each step
  };
  const Case cases[] = {
      {{2, 1, 0}, {true, true, true}, {2, 1, 0}},
      {{0, 1, 2}, {true, false, false}, {0, 0, 0}},
      {{1, 2, 0}, {true, false, true}, {1, 1, 0}},
      {{1, 0, 2}, {true, true, false}, {1, 0, 0}},
  };
  for (const auto &c : cases)
  {
    std::vector<nostd::unique_ptr<context::Token>> tokens;
    for (int64_t n = 1; n <= 3; ++n)
    {
      tokens.push_back(context::RuntimeContext::Attach(Numbered(n)));
    }
    for (std::size_t step = 0; step < c.order.size(); ++step)
    {
      EXPECT_EQ(context::RuntimeContext::Detach(*tokens[c.order[step]]), c.detached[step])
          << "case starting " << c.order[0] << ", step " << step;
      EXPECT_EQ(CurrentNumber(), c.current[step]) << "case starting " << c.order[0];
    }
    tokens.clear();  // destroying detached tokens changes nothing
    EXPECT_EQ(CurrentNumber(), 0);
  }
}

// Attaching the same context twice gives two independent entries.
TEST(RuntimeContextTest, SameContextAttachedTwice)
{
  const context::Context ctx = Numbered(7);
  auto first                 = context::RuntimeContext::Attach(ctx);
  auto second                = context::RuntimeContext::Attach(ctx);
  EXPECT_TRUE(context::RuntimeContext::Detach(*second));
  EXPECT_EQ(context::RuntimeContext::GetCurrent(), ctx);
  EXPECT_TRUE(context::RuntimeContext::Detach(*first));
  EXPECT_EQ(CurrentNumber(), 0);
}

TEST(RuntimeContextTest, EachThreadHasItsOwnStack)
{
  auto token               = context::RuntimeContext::Attach(Numbered(1));
  int64_t seen_by_other    = -1;
  bool detached_from_other = true;
  std::thread other(
      [&]
      {
        // Declared before the thread's context stack exists, so it is destroyed
        // after it: its token then detaches from a stack that is gone.
        thread_local struct Holder
        {
          Holder() {}
          nostd::unique_ptr<context::Token> token;
        } outlives_stack;

        seen_by_other        = CurrentNumber();
        outlives_stack.token = context::RuntimeContext::Attach(Numbered(2));
        // Another thread's token names no entry here.
        detached_from_other = context::RuntimeContext::Detach(*token);
      });
  other.join();
  EXPECT_EQ(seen_by_other, 0);
  EXPECT_FALSE(detached_from_other);
  EXPECT_EQ(CurrentNumber(), 1);
}

TEST(RuntimeContextTest, SetValueDerivesWithoutAttaching)
{
  auto token                     = context::RuntimeContext::Attach(Numbered(1));
  const context::Context derived = context::RuntimeContext::SetValue("extra", true);
  EXPECT_EQ(nostd::get<int64_t>(derived.GetValue("n")), 1);
  EXPECT_TRUE(derived.HasKey("extra"));
  EXPECT_FALSE(context::RuntimeContext::GetCurrent().HasKey("extra"));

  const context::Context base;
  EXPECT_FALSE(context::RuntimeContext::SetValue("x", true, &base).HasKey("n"));
}
