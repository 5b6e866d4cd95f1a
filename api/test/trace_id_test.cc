/*
 * Checks that trace and span ids convert between hex text and bytes both ways: parsing accepts
 * either letter case but printing gives lower case, the first two digits become byte 0, an
 * all-zero id parses yet is not valid, and text of the wrong length or with a non-hex character is
 * refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "nerivant/trace/span_id.h"
#include "nerivant/trace/trace_id.h"

using nerivant::trace::SpanId;
using nerivant::trace::TraceId;

TEST(TraceIdTest, HexTextBothWays)
{
  const auto trace_id = TraceId::FromHex("4BF92F3577B34DA6a3ce929d0e0e4736");
  ASSERT_TRUE(trace_id);
  EXPECT_TRUE(trace_id->IsValid());
  EXPECT_EQ(trace_id->ToHex(), "4bf92f3577b34da6a3ce929d0e0e4736");
  EXPECT_EQ(trace_id->Id()[0], 0x4b);
  EXPECT_EQ(trace_id->Id()[15], 0x36);

  const auto span_id = SpanId::FromHex("00f067aa0ba902b7");
  ASSERT_TRUE(span_id);
  EXPECT_EQ(span_id->ToHex(), "00f067aa0ba902b7");
  EXPECT_EQ(SpanId().ToHex(), "0000000000000000");

  const auto zeros = TraceId::FromHex(std::string(32, '0'));
  ASSERT_TRUE(zeros);
  EXPECT_FALSE(zeros->IsValid());

  // Each bad text differs from a good id in one way: empty, one digit short, one digit over, a
  // non-hex last digit, or a sign in front.
  for (const std::string bad :
       {"", "4bf92f3577b34da6a3ce929d0e0e473", "4bf92f3577b34da6a3ce929d0e0e47360",
        "4bf92f3577b34da6a3ce929d0e0e473g", "-bf92f3577b34da6a3ce929d0e0e4736"})
  {
    EXPECT_FALSE(TraceId::FromHex(bad)) << bad;
  }
  EXPECT_FALSE(SpanId::FromHex("00f067aa0ba902b"));
  EXPECT_FALSE(SpanId::FromHex("00f067aa0ba902b7 "));
}
