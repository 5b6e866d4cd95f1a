/*
 * Checks how the Jaeger propagator reads and writes the uber-trace-id header through a map carrier
 * that matches names exactly. Extract is fed a table of headers, each against a context that
 * already holds a span, and Describe renders the outcome so that an untouched context shows as the
 * empty string. Inject then writes contexts into an empty carrier. That output is extracted back
 * and compared, and Fields must report the single header name.
 */
#include "nerivant/trace/propagation/jaeger_propagator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "propagation_test_helpers.h"

using nerivant::test::ContextWithSpan;
using nerivant::test::Describe;
using nerivant::test::MapCarrier;
using nerivant::test::SpanContextOf;
using nerivant::trace::propagation::JaegerPropagator;
namespace context = nerivant::context;

namespace
{
// Full-width ids: 32 hex digits for the 16-byte trace id and 16 for the 8-byte span id.
const std::string kTrace = "4bf92f3577b34da6a3ce929d0e0e4736";
const std::string kSpan  = "00f067aa0ba902b7";
}  // namespace

TEST(JaegerPropagatorTest, Extract)
{
  struct Case
  {
    std::string header;
    std::string found;
  };
  // Extract marks what it finds as remote, so every accepted header is expected with the " remote"
  // suffix. Only the flags byte differs between these two outcomes.
  const std::string sampled     = kTrace + "-" + kSpan + "-01 remote";
  const std::string not_sampled = kTrace + "-" + kSpan + "-00 remote";

  // Short ids are left-padded with zeros, so "abc" becomes 29 zeros plus abc. Colons may be
  // percent-encoded in either case, upper-case hex comes back lower-case, and outer spaces are
  // trimmed. The widest form is 32+3+16+3+16+3+2 = 75 bytes, and one more flag digit makes it 76
  // and rejected.
  const Case cases[] = {
      {kTrace + ":" + kSpan + ":0:1", sampled},
      {kTrace + ":" + kSpan + ":0:01", sampled},
      {kTrace + ":" + kSpan + ":0:0", not_sampled},
      {kTrace + ":" + kSpan + ":0:2", sampled},  // debug
      {kTrace + ":" + kSpan + ":0:3", sampled},
      {kTrace + ":" + kSpan + ":0:8", not_sampled},
      {kTrace + ":" + kSpan + ":" + kSpan + ":1", sampled},
      {"a3ce929d0e0e4736:" + kSpan + ":0:1",
       "0000000000000000a3ce929d0e0e4736-" + kSpan + "-01 remote"},
      {"abc:def:0:1", std::string(29, '0') + "abc-" + std::string(13, '0') + "def-01 remote"},
      {kTrace + "%3A" + kSpan + "%3A0%3A1", sampled},
      {kTrace + "%3a" + kSpan + "%3a0%3a1", sampled},
      {"4BF92F3577B34DA6A3CE929D0E0E4736:00F067AA0BA902B7:0:1", sampled},
      {" " + kTrace + ":" + kSpan + ":0:1 ", sampled},
      // the longest readable header, 75 bytes: every field at its widest,
      // every separator encoded
      {kTrace + "%3A" + kSpan + "%3A" + kSpan + "%3A01", sampled},
      // invalid
      {kTrace + "%3A" + kSpan + "%3A" + kSpan + "%3A001", ""},  // 76 bytes
      {"", ""},
      {kTrace + ":" + kSpan + ":1", ""},
      {kTrace + ":" + kSpan + ":0:1:0", ""},
      {kTrace + "0:" + kSpan + ":0:1", ""},
      {kTrace + ":" + kSpan + "0:0:1", ""},
      {kTrace + ":" + kSpan + ":" + kSpan + "0:1", ""},
      {kTrace + ":" + kSpan + ":0:100", ""},
      {kTrace + ":" + kSpan + ":0:g", ""},
      {kTrace + ":" + kSpan + ":0:", ""},
      {kTrace + "::0:1", ""},
      {"0:" + kSpan + ":0:1", ""},
      {kTrace + ":0:0:1", ""},
      {kTrace + "%3" + kSpan + "%3A0%3A1", ""},
      {kTrace + "-" + kSpan + "-0-1", ""},
      {kTrace + ":" + kSpan + ":0:1" + std::string(100, ' ') + "x", ""},
  };
  JaegerPropagator propagator;
  for (const auto &c : cases)
  {
    // The carrier is case-sensitive, so this exact lower-case name is the one Extract must look
    // up.
    const MapCarrier carrier({{"uber-trace-id", c.header}});
    // Seeding a span with other ids makes a rejected header detectable: Extract then returns this
    // context unchanged.
    context::Context original =
        ContextWithSpan("0102030405060708090a0b0c0d0e0f10", "0102030405060708", 0);
    const context::Context result = propagator.Extract(carrier, original);
    // An empty found string means the context must come back equal to the original, not merely
    // with an invalid span.
    EXPECT_EQ(result == original ? "" : Describe(SpanContextOf(result)), c.found) << c.header;
  }
}

TEST(JaegerPropagatorTest, InjectRoundTripAndFields)
{
  struct Case
  {
    context::Context context;
    std::map<std::string, std::string> headers;
  };

  const Case cases[] = {
      {ContextWithSpan(kTrace, kSpan, 1), {{"uber-trace-id", kTrace + ":" + kSpan + ":0:01"}}},
      {ContextWithSpan(kTrace, kSpan, 0), {{"uber-trace-id", kTrace + ":" + kSpan + ":0:00"}}},
      {context::Context{}, {}},
  };
  JaegerPropagator propagator;
  for (const auto &c : cases)
  {
    MapCarrier carrier;
    propagator.Inject(carrier, c.context);
    EXPECT_EQ(carrier.headers, c.headers);
    context::Context empty;
    EXPECT_EQ(SpanContextOf(propagator.Extract(carrier, empty)), SpanContextOf(c.context));
  }

  std::vector<std::string> fields;
  // Returning true from the callback asks Fields to keep listing names.
  propagator.Fields(
      [&](nerivant::nostd::string_view field)
      {
        fields.emplace_back(field);
        return true;
      });
  EXPECT_EQ(fields, std::vector<std::string>{"uber-trace-id"});
}
