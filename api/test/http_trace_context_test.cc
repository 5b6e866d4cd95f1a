/*
 * Checks W3C trace context propagation: Extract parses traceparent into a remote span context,
 * accepts blanks around the value and later versions with extra fields, and returns the given
 * context unchanged for any malformed header. Tracestate is kept only alongside a valid
 * traceparent, with duplicate keys and malformed lists handled. Inject writes headers only for a
 * valid span. Results are compared as Describe strings, against a context that already holds a
 * span so that "unchanged" can be seen.
 */
#include "nerivant/trace/propagation/http_trace_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propagation_test_helpers.h"

using nerivant::test::ContextWithSpan;
using nerivant::test::Describe;
using nerivant::test::MapCarrier;
using nerivant::test::SpanContextOf;
using nerivant::trace::propagation::HttpTraceContext;
namespace context = nerivant::context;

namespace
{
const std::string kTrace = "4bf92f3577b34da6a3ce929d0e0e4736";
const std::string kSpan  = "00f067aa0ba902b7";
// Version 00, lowercase ids, flags 01 (sampled).
const std::string kValid = "00-" + kTrace + "-" + kSpan + "-01";

// A context that already carries a span, so "unchanged" is observable.
context::Context Existing()
{
  // Its span differs from kTrace and kSpan, so a result carrying it can only be the original.
  return ContextWithSpan("0102030405060708090a0b0c0d0e0f10", "0102030405060708", 0);
}
}  // namespace

TEST(HttpTraceContextTest, ExtractTraceParent)
{
  struct Case
  {
    std::string traceparent;
    std::string found;  // Describe() of the result; "" = context unchanged
  };
  const std::string found01 = kTrace + "-" + kSpan + "-01 remote";

  // Flags 09 show that bits beyond sampled are kept; versions 01 and cc are read with the version
  // 00 layout, with anything after a fourth dash ignored. Among the invalid cases, ff is not an
  // allowed version, uppercase hex anywhere is rejected, all-zero trace or span ids are invalid,
  // fields must have their exact widths, and text after the flags must start with a dash.
  const Case cases[] = {
      {kValid, found01},
      {"00-" + kTrace + "-" + kSpan + "-00", kTrace + "-" + kSpan + "-00 remote"},
      {"00-" + kTrace + "-" + kSpan + "-09", kTrace + "-" + kSpan + "-09 remote"},
      {" \t" + kValid + " ", found01},                  // blanks around the value
      {"01-" + kTrace + "-" + kSpan + "-01", found01},  // later version, four fields
      {"cc-" + kTrace + "-" + kSpan + "-01-what-the-future-holds", found01},
      // invalid
      {"", ""},
      {"ff-" + kTrace + "-" + kSpan + "-01", ""},
      {"00-" + kTrace + "-" + kSpan + "-01-extra", ""},  // version 00 has no fifth field
      {"cc-" + kTrace + "-" + kSpan + "-01x", ""},
      {"0A-" + kTrace + "-" + kSpan + "-01", ""},
      {"00-4BF92F3577B34DA6A3CE929D0E0E4736-" + kSpan + "-01", ""},
      {"00-" + kTrace + "-00F067AA0BA902B7-01", ""},
      {"00-" + std::string(32, '0') + "-" + kSpan + "-01", ""},
      {"00-" + kTrace + "-" + std::string(16, '0') + "-01", ""},
      {"00-" + kTrace.substr(1) + "-" + kSpan + "-01", ""},
      {"00-" + kTrace + "-" + kSpan + "0-01", ""},
      {"00-" + kTrace + "-" + kSpan + "-1", ""},
      {"00-" + kTrace + "-" + kSpan + "-0g", ""},
      {"00_" + kTrace + "_" + kSpan + "_01", ""},
      {"00-" + kTrace + "-" + kSpan + "-01 trailing", ""},
  };
  HttpTraceContext propagator;
  for (const auto &c : cases)
  {
    const MapCarrier carrier({{"traceparent", c.traceparent}});
    context::Context original     = Existing();
    const context::Context result = propagator.Extract(carrier, original);
    // An empty expectation means the very same context object must come back.
    if (c.found.empty())
    {
      EXPECT_EQ(result, original) << c.traceparent;
    }
    else
    {
      EXPECT_EQ(Describe(SpanContextOf(result)), c.found) << c.traceparent;
    }
  }
}

TEST(HttpTraceContextTest, TraceStateFollowsAValidTraceParent)
{
  struct Case
  {
    std::string traceparent;
    std::string tracestate;
    std::string kept;
  };

  // With a repeated key only its first entry is kept, and a list with one malformed entry is
  // dropped entirely rather than trimmed.
  const Case cases[] = {
      {kValid, "congo=t61rcWkgMzE, rojo=00f067aa0ba902b7",
       "congo=t61rcWkgMzE,rojo=00f067aa0ba902b7"},
      {kValid, "rojo=1,congo@vendor=2,rojo=3", "rojo=1,congo@vendor=2"},
      {kValid, "rojo=1,@congo=2", ""},  // malformed: dropped whole
      {kValid, "", ""},
  };
  HttpTraceContext propagator;
  for (const auto &c : cases)
  {
    const MapCarrier carrier({{"traceparent", c.traceparent}, {"tracestate", c.tracestate}});
    context::Context original;
    const auto span_context = SpanContextOf(propagator.Extract(carrier, original));
    ASSERT_TRUE(span_context.IsValid());
    EXPECT_EQ(span_context.trace_state()->ToHeader(), c.kept) << c.tracestate;
  }

  // A bad traceparent makes the tracestate irrelevant; the context comes back unchanged.
  const MapCarrier invalid_parent({{"traceparent", "garbage"}, {"tracestate", "a=1"}});
  context::Context original = Existing();
  EXPECT_EQ(propagator.Extract(invalid_parent, original), original);
}

TEST(HttpTraceContextTest, Inject)
{
  struct Case
  {
    context::Context context;
    std::map<std::string, std::string> headers;
  };

  // An empty context or an all-zero trace id writes nothing, and a span without trace state writes
  // no tracestate header.
  const Case cases[] = {
      {ContextWithSpan(kTrace, kSpan, 1, "b=2,a=1"),
       {{"traceparent", kValid}, {"tracestate", "b=2,a=1"}}},
      {ContextWithSpan(kTrace, kSpan, 0), {{"traceparent", "00-" + kTrace + "-" + kSpan + "-00"}}},
      {context::Context{}, {}},
      {ContextWithSpan(std::string(32, '0'), kSpan, 1), {}},
  };
  HttpTraceContext propagator;
  for (const auto &c : cases)
  {
    MapCarrier carrier;
    propagator.Inject(carrier, c.context);
    EXPECT_EQ(carrier.headers, c.headers);
  }
}

TEST(HttpTraceContextTest, RoundTripAndFields)
{
  HttpTraceContext propagator;
  MapCarrier carrier;
  propagator.Inject(carrier, ContextWithSpan(kTrace, kSpan, 1, "k=v"));
  context::Context empty;
  // Extracting into an empty context shows that the span and its trace state came from the carrier
  // alone.
  const auto extracted = SpanContextOf(propagator.Extract(carrier, empty));
  EXPECT_EQ(Describe(extracted), kTrace + "-" + kSpan + "-01 remote");
  EXPECT_EQ(extracted.trace_state()->ToHeader(), "k=v");

  std::vector<std::string> fields;
  propagator.Fields(
      [&](nerivant::nostd::string_view field)
      {
        fields.emplace_back(field);
        return true;
      });
  // Both headers are named, traceparent first.
  EXPECT_EQ(fields, (std::vector<std::string>{"traceparent", "tracestate"}));
}
