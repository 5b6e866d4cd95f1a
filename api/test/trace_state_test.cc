/*
 * Checks TraceState both ways. FromHeader either keeps a whole header, trimmed of blanks and empty
 * members and with repeated keys dropped, or rejects all of it and leaves it empty. Set and Delete
 * return new states and leave the one they were called on unchanged. Members builds headers with a
 * chosen number of members to probe the limit of 32.
 */
#include "nerivant/trace/trace_state.h"

#include <gtest/gtest.h>

#include <string>

using nerivant::trace::TraceState;

namespace
{
// Members(3) gives "k0=v,k1=v,k2=v": only the first member has no leading comma.
std::string Members(int count)
{
  std::string header;
  for (int i = 0; i < count; ++i)
  {
    header += (i ? ",k" : "k") + std::to_string(i) + "=v";
  }
  return header;
}
}  // namespace

// A header is kept (normalized) or rejected whole (empty).
TEST(TraceStateTest, FromHeader)
{
  struct Case
  {
    std::string header;
    std::string kept;
  };
  // Keys, values and tenant keys of 256 characters are kept (tenant256 is 250 + 1 + 5 characters),
  // and each rejected case below adds one more character to reach 257.
  const std::string k256 = "k" + std::string(255, 'x');
  const std::string v256(256, 'v');
  const std::string tenant256 = std::string(250, 't') + "@" + std::string(5, 's');
  const Case cases[]          = {
               {"", ""},
               {"a=1", "a=1"},
               {" a=1 ,\tb=2\t", "a=1,b=2"},
               {",a=1,,b=2,", "a=1,b=2"},
               {"a= b c", "a= b c"},  // blanks inside a value, not at its end
               {"a-_*/9=x,tenant1@sys-2=y,0t@s=z", "a-_*/9=x,tenant1@sys-2=y,0t@s=z"},
               {k256 + "=" + v256, k256 + "=" + v256},
               {Members(32), Members(32)},
               // multi-tenant keys: "@" anywhere after the first character
               {"foo@=1,tenant@system=2,t@1s=3", "foo@=1,tenant@system=2,t@1s=3"},
               {"t@s012345678901234=1", "t@s012345678901234=1"},
               {tenant256 + "=1", tenant256 + "=1"},
               // a repeated key keeps its first entry
               {"a=1,b=2,a=3", "a=1,b=2"},
               {"a=1,a=2,a=3", "a=1"},
               // rejected
               {Members(33), ""},
               {"A=1", ""},
               {"1a=1", ""},
               {"@foo=1", ""},
               {"good=1,@=2", ""},
               {tenant256 + "t=1", ""},
               {k256 + "x=1", ""},
               {"a=" + v256 + "v", ""},
               {"a=", ""},
               {"a=1,b", ""},
               {"a=b=c", ""},
               {"a=\x7f", ""},
               {"a=\xc3\xa9", ""},
               {"good=1,bad key=2", ""},
  };
  for (const auto &c : cases)
  {
    // The result is dereferenced even for rejected headers, so FromHeader must return an empty
    // state there, not null, and one check covers both outcomes.
    EXPECT_EQ(TraceState::FromHeader(c.header)->ToHeader(), c.kept) << c.header;
  }
}

TEST(TraceStateTest, SetMovesToFrontAndKeepsAtMost32)
{
  const auto state = TraceState::FromHeader("a=1,b=2,c=3");
  // Setting an existing key moves it to the front with its new value; a key with a capital letter
  // or a value holding a comma leaves the returned state as it was.
  EXPECT_EQ(state->Set("b", "9")->ToHeader(), "b=9,a=1,c=3");
  EXPECT_EQ(state->Set("new", "x")->ToHeader(), "new=x,a=1,b=2,c=3");
  EXPECT_EQ(state->Set("Bad", "x")->ToHeader(), "a=1,b=2,c=3");
  EXPECT_EQ(state->Set("ok", "bad,value")->ToHeader(), "a=1,b=2,c=3");
  EXPECT_EQ(state->Delete("b")->ToHeader(), "a=1,c=3");
  EXPECT_EQ(state->ToHeader(), "a=1,b=2,c=3");  // never changed

  const auto full  = TraceState::FromHeader(Members(32));
  const auto added = full->Set("new", "x");
  // A 33rd member pushes out the last one, k31, so the size stays at 32, and Get then finds k30
  // but not k31.
  EXPECT_EQ(added->ToHeader(), "new=x," + Members(31));  // the oldest (last) entry goes
  std::string value;
  EXPECT_TRUE(added->Get("k30", value));
  EXPECT_EQ(value, "v");
  EXPECT_FALSE(added->Get("k31", value));
}
