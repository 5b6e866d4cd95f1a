/*
 * Tests ScopeConfigurator<T>, built through a Builder that takes a default value and an ordered
 * list of conditions. Each condition is a predicate on the scope or a name match, paired with a
 * value. Build fixes that list into a configurator, and both ComputeConfig and the call operator
 * return the value of the first accepting condition, otherwise the default. The tests cover order,
 * an empty list, later builder changes, copying and concurrent calls.
 */
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using nerivant::sdk::instrumentationscope::InstrumentationScope;
using nerivant::sdk::instrumentationscope::ScopeConfigurator;

namespace
{
bool NameStartsWithA(const InstrumentationScope &scope)
{
  // rfind from position 0 can only match at index 0, so this is a prefix test; for an empty name
  // it returns npos.
  return scope.GetName().rfind("a", 0) == 0;
}

bool VersionIsTwo(const InstrumentationScope &scope)
{
  return scope.GetVersion() == "2";
}
}  // namespace

TEST(ScopeConfiguratorTest, FirstAcceptingConditionWinsElseDefault)
{
  // "a.exact" at version "2" satisfies the first three conditions, and the first one wins with
  // "exact". The later "shadowed" condition can never be reached for that name.
  const auto configurator = ScopeConfigurator<std::string>::Builder("default")
                                .AddConditionNameEquals(std::string("a.exact"), "exact")
                                .AddCondition(NameStartsWithA, "prefix")
                                .AddCondition(VersionIsTwo, "version")
                                .AddConditionNameEquals("a.exact", "shadowed")
                                .Build();
  struct Case
  {
    const char *name, *version;
    std::string expected;
  };
  const Case cases[] = {
      {"a.exact", "2", "exact"}, {"a.other", "2", "prefix"}, {"b", "2", "version"},
      {"b", "1", "default"},     {"", "", "default"},
  };
  for (const Case &c : cases)
  {
    const auto scope = InstrumentationScope::Create(c.name, c.version);
    EXPECT_EQ(configurator.ComputeConfig(*scope), c.expected) << c.name << " " << c.version;
    EXPECT_EQ(configurator(*scope), c.expected) << c.name << " " << c.version;
  }
}

TEST(ScopeConfiguratorTest, WithoutConditionsYieldsTheDefault)
{
  const auto configurator = ScopeConfigurator<int>::Builder(7).Build();
  for (const char *name : {"", "a", "anything"})
  {
    EXPECT_EQ(configurator(*InstrumentationScope::Create(name)), 7) << name;
  }
}

TEST(ScopeConfiguratorTest, BuiltConfiguratorIgnoresLaterConditions)
{
  ScopeConfigurator<int>::Builder builder(0);
  builder.AddConditionNameEquals("a", 1);
  // first is built before the "b" condition is added, so "b" gets 0 from first and 2 from second.
  const ScopeConfigurator<int> first = builder.Build();
  builder.AddConditionNameEquals("b", 2);
  const ScopeConfigurator<int> second = builder.Build();

  const auto b = InstrumentationScope::Create("b");
  EXPECT_EQ(first(*b), 0);
  EXPECT_EQ(second(*b), 2);

  ScopeConfigurator<int> copy  = second;
  ScopeConfigurator<int> moved = std::move(copy);
  EXPECT_EQ(moved(*b), 2);
}

TEST(ScopeConfiguratorTest, ConcurrentCallsAgree)
{
  const auto configurator = ScopeConfigurator<int>::Builder(0)
                                .AddConditionNameEquals("one", 1)
                                .AddCondition(NameStartsWithA, 2)
                                .Build();
  std::vector<std::unique_ptr<InstrumentationScope>> scopes;
  for (const char *name : {"one", "alpha", "zeta"})
  {
    scopes.push_back(InstrumentationScope::Create(name));
  }
  const int expected[] = {1, 2, 0};

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back(
        [&, t]
        {
          for (int i = 0; i < 20000; ++i)
          {
            // The offset t staggers which scope each thread is on: t=1, i=2 gives (3) % 3 = 0, the
            // "one" scope, which expects 1.
            const std::size_t s = static_cast<std::size_t>(i + t) % scopes.size();
            if (configurator(*scopes[s]) != expected[s])
            {
              ++mismatches;
            }
          }
        });
  }
  for (std::thread &thread : threads)
  {
    thread.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
}
