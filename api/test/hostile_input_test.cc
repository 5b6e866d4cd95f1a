// Every standard propagator against input built to break parsers: each
// Extract must return the context it was given, without crashing, hanging
// or throwing, whatever the header holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nerivant/baggage/propagation/baggage_propagator.h"
#include "nerivant/trace/propagation/b3_propagator.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "nerivant/trace/propagation/jaeger_propagator.h"
#include "propagation_test_helpers.h"

namespace context = nerivant::context;

TEST(HostileInputTest, ExtractLeavesTheContextUnchanged)
{
  // One mebibyte of plain letters, too long and shapeless for any of the formats.
  const std::string mega     = std::string(1 << 20, 'a');
  // Each value repeats one separator, escape or non-ASCII byte about a million times, or mixes
  // embedded NULs and a cut-off escape, to stress splitting, decoding and length checks.
  const std::string values[] = {
      std::string(1 << 20, '-'),
      std::string(1 << 20, ','),
      std::string(1 << 20, ':'),
      std::string(1 << 20, '%'),
      std::string(1 << 20, '\xff'),
      std::string("00-\0\0\0", 7),
      std::string(100000, '=') + std::string(100000, ';'),
      "%3A%3A%3A%3",
      mega,
  };
  // Each value is written under all these header names at once, so every propagator finds it in
  // the headers it reads.
  const std::vector<std::string> names = {
      "traceparent", "tracestate",   "baggage",           "b3",         "X-B3-TraceId",
      "X-B3-SpanId", "X-B3-Sampled", "X-B3-ParentSpanId", "X-B3-Flags", "uber-trace-id",
  };
  std::vector<std::unique_ptr<context::propagation::TextMapPropagator>> propagators;
  propagators.push_back(std::make_unique<nerivant::trace::propagation::HttpTraceContext>());
  propagators.push_back(std::make_unique<nerivant::baggage::propagation::BaggagePropagator>());
  propagators.push_back(std::make_unique<nerivant::trace::propagation::B3Propagator>());
  propagators.push_back(std::make_unique<nerivant::trace::propagation::B3PropagatorMultiHeader>());
  propagators.push_back(std::make_unique<nerivant::trace::propagation::JaegerPropagator>());

  for (const auto &value : values)
  {
    nerivant::test::MapCarrier carrier;
    for (const auto &name : names)
    {
      carrier.headers[name] = value;
    }
    for (const auto &propagator : propagators)
    {
      // A fresh context with a valid span for each propagator, so an Extract that replaced or
      // cleared it would fail the check.
      context::Context original = nerivant::test::ContextWithSpan(
          "0102030405060708090a0b0c0d0e0f10", "0102030405060708", 1);
      // Equality is identity, so the very same context must come back; only the first 16 bytes of
      // the value are printed on failure.
      EXPECT_EQ(propagator->Extract(carrier, original), original) << value.substr(0, 16);
    }
  }
}
