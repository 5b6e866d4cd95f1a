/*
 * Tests both B3 propagators against header maps. Extraction runs into a context that already holds
 * a different span, so an empty description means the input was rejected and the context came back
 * as it was. Expected descriptions read as trace id, span id, two-digit flags, then "remote".
 * Injection is checked header by header, and Fields by the names it lists, in order. A round trip
 * feeds each propagator's own output back through it.
 */
#include "nerivant/trace/propagation/b3_propagator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "propagation_test_helpers.h"

using nerivant::test::ContextWithSpan;
using nerivant::test::Describe;
using nerivant::test::MapCarrier;
using nerivant::test::SpanContextOf;
using nerivant::trace::propagation::B3Propagator;
using nerivant::trace::propagation::B3PropagatorMultiHeader;
namespace context = nerivant::context;
namespace nostd   = nerivant::nostd;

namespace
{
// kTrace64 is a 16-digit trace id; kPadded is how it reads after extraction, with its digits in
// the low half behind 16 zeros.
const std::string kTrace   = "80f198ee56343ba864fe8b2a57d3eff7";
const std::string kTrace64 = "a3ce929d0e0e4736";
const std::string kSpan    = "e457b5a2e4d86bd1";
const std::string kParent  = "05e3ac9a4f6e3b90";
const std::string kPadded  = "0000000000000000" + kTrace64;

// Its ids differ from every id used below, so any successful extraction yields a context unequal
// to this one.
context::Context Existing()
{
  return ContextWithSpan("0102030405060708090a0b0c0d0e0f10", "0102030405060708", 0);
}

// Extracts from `headers` into a context with a span, and describes what
// came out: "" when the context was returned unchanged.
std::string ExtractWith(nerivant::context::propagation::TextMapPropagator &propagator,
                        const std::map<std::string, std::string> &headers)
{
  const MapCarrier carrier(headers);
  context::Context original     = Existing();
  const context::Context result = propagator.Extract(carrier, original);
  // Equality with the untouched original is the rejection signal, so the fixture span must never
  // equal an expected result.
  return result == original ? "" : Describe(SpanContextOf(result));
}

std::vector<std::string> FieldsOf(const nerivant::context::propagation::TextMapPropagator &p)
{
  std::vector<std::string> fields;
  // Returning true asks for every name, so the vector holds the full list in call order.
  p.Fields(
      [&](nostd::string_view field)
      {
        fields.emplace_back(field);
        return true;
      });
  return fields;
}
}  // namespace

TEST(B3PropagatorTest, ExtractSingleHeader)
{
  struct Case
  {
    std::string b3;
    std::string found;
  };
  // Both outcomes carry the same ids. Extraction always marks the parent remote, and the flags
  // print as 01 or 00.
  const std::string sampled     = kTrace + "-" + kSpan + "-01 remote";
  const std::string not_sampled = kTrace + "-" + kSpan + "-00 remote";

  // Uppercase digits and surrounding blanks are accepted. A lone sampling state, a trailing dash,
  // a short span id, a short parent, a fifth field or a non-hex digit each make the header
  // rejected.
  const Case cases[] = {
      {kTrace + "-" + kSpan + "-1", sampled},
      {kTrace + "-" + kSpan + "-0", not_sampled},
      {kTrace + "-" + kSpan + "-d", sampled},  // debug implies sampled
      {kTrace + "-" + kSpan, not_sampled},     // deferred
      {kTrace + "-" + kSpan + "-1-" + kParent, sampled},
      {kTrace64 + "-" + kSpan + "-1", kPadded + "-" + kSpan + "-01 remote"},
      {"80F198EE56343BA864FE8B2A57D3EFF7-" + kSpan + "-1", sampled},  // either case is read
      {" " + kTrace + "-" + kSpan + "-1 ", sampled},
      // invalid
      {"1", ""},
      {"0", ""},
      {"d", ""},
      {kTrace + "-" + kSpan + "-x", ""},
      {kTrace + "-" + kSpan + "-true", ""},
      {kTrace + "-" + kSpan + "-1-" + kParent.substr(1), ""},
      {kTrace + "-" + kSpan + "-1-" + kParent + "-extra", ""},
      {kTrace + "--1", ""},
      {kTrace + "-" + kSpan + "-", ""},
      {kTrace.substr(0, 20) + "-" + kSpan + "-1", ""},
      {kTrace + "-" + kSpan.substr(1) + "-1", ""},
      {std::string(32, '0') + "-" + kSpan + "-1", ""},
      {kTrace + "-" + std::string(16, '0') + "-1", ""},
      {kTrace + "-" + kSpan + "g-1", ""},
      {"-", ""},
  };
  B3Propagator propagator;
  for (const auto &c : cases)
  {
    // The input is streamed into the failure message so the failing case can be identified.
    EXPECT_EQ(ExtractWith(propagator, {{"b3", c.b3}}), c.found) << c.b3;
  }
}

// The multi-header form, read by both propagators (by the single-header one
// only when "b3" is absent).
TEST(B3PropagatorTest, ExtractMultiHeader)
{
  using Headers = std::map<std::string, std::string>;
  struct Case
  {
    Headers headers;
    std::string found;
  };
  const std::string sampled     = kTrace + "-" + kSpan + "-01 remote";
  const std::string not_sampled = kTrace + "-" + kSpan + "-00 remote";

  // None of these maps has a "b3" header, so the single-header propagator falls back to them and
  // must agree with the multi one.
  const Case cases[] = {
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "1"}}, sampled},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "0"}}, not_sampled},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "true"}}, sampled},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "false"}}, not_sampled},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}}, not_sampled},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Flags", "1"}}, sampled},
      {{{"X-B3-TraceId", kTrace64}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "1"}},
       kPadded + "-" + kSpan + "-01 remote"},
      {{{"X-B3-TraceId", kTrace},
        {"X-B3-SpanId", kSpan},
        {"X-B3-ParentSpanId", kParent},
        {"X-B3-Sampled", "1"}},
       sampled},
      // names in lower case, and in a case only the carrier's Keys can find
      {{{"x-b3-traceid", kTrace}, {"x-b3-spanid", kSpan}, {"x-b3-sampled", "1"}}, sampled},
      {{{"X-b3-TRACEID", kTrace}, {"x-B3-SpanID", kSpan}, {"X-B3-SAMPLED", "1"}}, sampled},
      // invalid
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "yes"}}, ""},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-ParentSpanId", "zz"}}, ""},
      {{{"X-B3-TraceId", kTrace}, {"X-B3-Sampled", "1"}}, ""},
      {{{"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "1"}}, ""},
      {{{"X-B3-TraceId", kTrace + "0"}, {"X-B3-SpanId", kSpan}}, ""},
      {{}, ""},
  };
  B3PropagatorMultiHeader multi;
  B3Propagator single;
  for (const auto &c : cases)
  {
    // The first key in map order labels any failure; an empty map is labelled with an empty
    // string.
    const std::string first = c.headers.empty() ? "" : c.headers.begin()->first;
    EXPECT_EQ(ExtractWith(multi, c.headers), c.found) << first;
    EXPECT_EQ(ExtractWith(single, c.headers), c.found) << first;
  }

  // A "b3" header, even an unreadable one, is the single propagator's only source.
  const Headers both = {{"b3", "garbage"}, {"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}};
  // These multi headers would parse on their own, yet the result is empty, because a "b3" value of
  // "garbage" blocks the fallback.
  EXPECT_EQ(ExtractWith(single, both), "");
}

TEST(B3PropagatorTest, InjectAndFields)
{
  using Headers = std::map<std::string, std::string>;
  struct Case
  {
    context::Context context;
    Headers single;
    Headers multi;
  };

  // A padded trace id goes out as all 32 digits in both forms. An empty context has an invalid
  // span context and yields no headers at all.
  const Case cases[] = {
      {ContextWithSpan(kTrace, kSpan, 1),
       {{"b3", kTrace + "-" + kSpan + "-1"}},
       {{"X-B3-TraceId", kTrace}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "1"}}},
      {ContextWithSpan(kPadded, kSpan, 0),
       {{"b3", kPadded + "-" + kSpan + "-0"}},
       {{"X-B3-TraceId", kPadded}, {"X-B3-SpanId", kSpan}, {"X-B3-Sampled", "0"}}},
      {context::Context{}, {}, {}},
  };
  B3Propagator single;
  B3PropagatorMultiHeader multi;
  for (const auto &c : cases)
  {
    MapCarrier single_carrier;
    // A fresh carrier for each propagator keeps one Inject's headers out of the other's
    // comparison.
    single.Inject(single_carrier, c.context);
    EXPECT_EQ(single_carrier.headers, c.single);
    MapCarrier multi_carrier;
    multi.Inject(multi_carrier, c.context);
    EXPECT_EQ(multi_carrier.headers, c.multi);
  }
  // The multi propagator lists exactly what Inject writes, without X-B3-ParentSpanId or
  // X-B3-Flags.
  EXPECT_EQ(FieldsOf(single), (std::vector<std::string>{"b3"}));
  EXPECT_EQ(FieldsOf(multi),
            (std::vector<std::string>{"X-B3-TraceId", "X-B3-SpanId", "X-B3-Sampled"}));
}

TEST(B3PropagatorTest, RoundTrip)
{
  const context::Context original = ContextWithSpan(kTrace, kSpan, 1);
  B3Propagator single;
  B3PropagatorMultiHeader multi;
  // The casts give the braced list a single element type, so it deduces an initializer_list of
  // base pointers.
  for (nerivant::context::propagation::TextMapPropagator *propagator :
       {static_cast<nerivant::context::propagation::TextMapPropagator *>(&single),
        static_cast<nerivant::context::propagation::TextMapPropagator *>(&multi)})
  {
    MapCarrier carrier;
    propagator->Inject(carrier, original);
    // The sampled flag 1 comes back as 01, with the parent marked remote.
    EXPECT_EQ(ExtractWith(*propagator, carrier.headers), kTrace + "-" + kSpan + "-01 remote");
  }
}
