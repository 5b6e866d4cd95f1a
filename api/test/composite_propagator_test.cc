/*
 * Checks that a composite propagator runs the propagators it holds in list order for Inject,
 * Extract and Fields, and skips null entries. A DigitPropagator stub leaves its digit in a carrier
 * header and in a context number, so one string or one integer shows which propagators ran and in
 * what order. Fields must stop at the first false from the callback and report false. The last
 * test joins the trace-context, baggage and B3 propagators to show that each adds its own headers
 * and that, on extract, the later B3 span replaces the traceparent span.
 */
#include "nerivant/context/propagation/composite_propagator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/baggage/baggage_context.h"
#include "nerivant/baggage/propagation/baggage_propagator.h"
#include "nerivant/trace/propagation/b3_propagator.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "propagation_test_helpers.h"

using nerivant::context::propagation::CompositePropagator;
using nerivant::context::propagation::TextMapCarrier;
using nerivant::context::propagation::TextMapPropagator;
using nerivant::test::ContextWithSpan;
using nerivant::test::Describe;
using nerivant::test::MapCarrier;
using nerivant::test::SpanContextOf;
namespace context = nerivant::context;
namespace nostd   = nerivant::nostd;

namespace
{
// Leaves its digit in the carrier's "order" header on inject, and in the
// context's "order" number on extract (order * 10 + digit), so the result
// shows both the sequence and that each extract saw the previous result.
class DigitPropagator final : public TextMapPropagator
{
public:
  explicit DigitPropagator(int digit) : digit_(digit) {}

  context::Context Extract(const TextMapCarrier &, const context::Context &ctx) noexcept override
  {
    const auto value    = ctx.GetValue("order");
    // A context without an int64_t "order" (what the first extract sees) counts as 0, so digits 3,
    // 1, 2 give 3, then 31, then 312.
    const int64_t order = nostd::holds_alternative<int64_t>(value) ? nostd::get<int64_t>(value) : 0;
    return ctx.SetValue("order", order * 10 + digit_);
  }

  void Inject(TextMapCarrier &carrier, const context::Context &) noexcept override
  {
    // Appends to what earlier propagators wrote; the expected "" for an empty list and "312" for
    // {3,1,2} show the first Get yields empty text.
    carrier.Set("order", std::string(carrier.Get("order")) + std::to_string(digit_));
  }

  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override
  {
    // Hands back the callback's verdict so the composite can stop early.
    return callback("field" + std::to_string(digit_));
  }

private:
  int digit_;
};

CompositePropagator MakeComposite(std::vector<int> digits)
{
  std::vector<std::unique_ptr<TextMapPropagator>> list;
  for (int digit : digits)
  {
    // Digit 0 becomes a null entry, so the cases can check that the composite skips nulls.
    list.push_back(digit == 0 ? nullptr : std::make_unique<DigitPropagator>(digit));
  }
  return CompositePropagator(std::move(list));
}
}  // namespace

TEST(CompositePropagatorTest, RunsItsPropagatorsInListOrder)
{
  struct Case
  {
    std::vector<int> digits;  // 0 stands for a null entry
    std::string injected;
    int64_t extracted;
    std::string fields;
  };
  // {1,0,2} yields 12 in all three places, so the null entry neither runs nor breaks the chain; an
  // empty list injects nothing, leaves "order" unset (read as 0) and names no fields.
  const Case cases[] = {
      {{3, 1, 2}, "312", 312, "field3,field1,field2"},
      {{1, 0, 2}, "12", 12, "field1,field2"},
      {{}, "", 0, ""},
  };
  for (const auto &c : cases)
  {
    auto composite = MakeComposite(c.digits);
    MapCarrier carrier;
    composite.Inject(carrier, context::Context{});
    EXPECT_EQ(std::string(carrier.Get("order")), c.injected);

    context::Context start;
    // Starts from an empty context; each extract multiplies the previous number by 10 before
    // adding its digit, so 312 proves both the sequence and that each saw the one before.
    const auto order = composite.Extract(carrier, start).GetValue("order");
    EXPECT_EQ(nostd::holds_alternative<int64_t>(order) ? nostd::get<int64_t>(order) : 0,
              c.extracted);

    std::string fields;
    EXPECT_TRUE(composite.Fields(
        [&](nostd::string_view field)
        {
          fields.append(fields.empty() ? "" : ",").append(field);
          return true;
        }));
    EXPECT_EQ(fields, c.fields);
  }
}

TEST(CompositePropagatorTest, FieldsStopWhenTheCallbackSaysSo)
{
  auto composite = MakeComposite({1, 2, 3});
  int calls      = 0;
  // The callback returns true on its first call (1 < 2) and false on its second, so field3 is
  // never offered and Fields reports false.
  EXPECT_FALSE(composite.Fields([&](nostd::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// With real formats: each propagator adds its part, and for the same part
// (the span) the later propagator's result wins.
TEST(CompositePropagatorTest, StandardPropagatorsTogether)
{
  std::vector<std::unique_ptr<TextMapPropagator>> list;
  list.push_back(std::make_unique<nerivant::trace::propagation::HttpTraceContext>());
  list.push_back(std::make_unique<nerivant::baggage::propagation::BaggagePropagator>());
  list.push_back(std::make_unique<nerivant::trace::propagation::B3Propagator>());
  CompositePropagator composite(std::move(list));

  const std::string trace = "4bf92f3577b34da6a3ce929d0e0e4736";
  const std::string span  = "00f067aa0ba902b7";
  const context::Context outgoing =
      nerivant::baggage::SetBaggage(ContextWithSpan(trace, span, 1),
                                    nerivant::baggage::Baggage::GetDefault()->SetValue("k", "v"));
  MapCarrier carrier;
  composite.Inject(carrier, outgoing);
  EXPECT_EQ(carrier.headers,
            (std::map<std::string, std::string>{{"traceparent", "00-" + trace + "-" + span + "-01"},
                                                {"baggage", "k=v"},
                                                {"b3", trace + "-" + span + "-1"}}));

  const std::string other_span = "1111111111111111";
  // B3 now carries another span id and sampled 0; since B3 comes after traceparent in the list,
  // its span should win, giving flags 00.
  carrier.headers["b3"]        = trace + "-" + other_span + "-0";
  context::Context incoming;
  const context::Context extracted = composite.Extract(carrier, incoming);
  EXPECT_EQ(Describe(SpanContextOf(extracted)), trace + "-" + other_span + "-00 remote");
  std::string value;
  // Baggage extracted by the middle propagator survives the later B3 extract.
  EXPECT_TRUE(nerivant::baggage::GetBaggage(extracted)->GetValue("k", value));
  EXPECT_EQ(value, "v");
}
