// The carrier applications use for HTTP headers kept in a std::map.

#include "nerivant/context/propagation/map_carrier.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "nerivant/context/runtime_context.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "nerivant/trace/span_in_context.h"

using nerivant::context::propagation::MapCarrier;

namespace
{
const char kTraceParent[] = "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01";
}  // namespace

TEST(MapCarrierTest, NamesMatchWhateverTheirCase)
{
  std::map<std::string, std::string> headers{
      {"Content-Type", "text/plain"}, {"TRACEPARENT", "upper"}, {"traceparent", "exact"}};
  MapCarrier carrier(headers);
  EXPECT_EQ(carrier.Get("traceparent"), "exact");  // the exact spelling first
  EXPECT_EQ(carrier.Get("Traceparent"), "upper");  // else the first match in map order
  EXPECT_EQ(carrier.Get("content-type"), "text/plain");
  EXPECT_EQ(carrier.Get("missing"), "");

  // Set leaves one entry per name, in the spelling it was given.
  carrier.Set("TraceParent", "new");
  EXPECT_EQ(headers, (std::map<std::string, std::string>{{"Content-Type", "text/plain"},
                                                         {"TraceParent", "new"}}));
  std::vector<std::string> keys;
  carrier.Keys(
      [&keys](nerivant::nostd::string_view key)
      {
        keys.emplace_back(key);
        return true;
      });
  EXPECT_EQ(keys, (std::vector<std::string>{"Content-Type", "TraceParent"}));

  const std::map<std::string, std::string> incoming{{"a", "1"}};
  MapCarrier read_only(incoming);
  read_only.Set("a", "2");
  read_only.Set("b", "2");
  EXPECT_EQ(incoming, (std::map<std::string, std::string>{{"a", "1"}}));
  EXPECT_EQ(read_only.Get("A"), "1");
}

// What an application writes: extract from incoming headers into a fresh
// or the current context (both temporaries), inject into outgoing ones.
TEST(MapCarrierTest, CarriesATraceContextThroughAPropagator)
{
  const std::map<std::string, std::string> incoming{{"Traceparent", kTraceParent}};
  nerivant::trace::propagation::HttpTraceContext propagator;
  const auto fresh = propagator.Extract(MapCarrier(incoming), nerivant::context::Context{});
  const auto current =
      propagator.Extract(MapCarrier(incoming), nerivant::context::RuntimeContext::GetCurrent());
  EXPECT_EQ(nerivant::trace::GetSpan(fresh)->GetContext().trace_id().ToHex(),
            "4bf92f3577b34da6a3ce929d0e0e4736");
  EXPECT_EQ(nerivant::trace::GetSpan(current)->GetContext(),
            nerivant::trace::GetSpan(fresh)->GetContext());

  std::map<std::string, std::string> outgoing;
  MapCarrier carrier(outgoing);
  propagator.Inject(carrier, fresh);
  EXPECT_EQ(outgoing.at("traceparent"), kTraceParent);
}
