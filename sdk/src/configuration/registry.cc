/*
 * Registers builders for five standard text map propagators, each under its own name, whenever a
 * Registry is constructed. Every builder is the same template instantiated for one propagator
 * type, and each Build call returns a new, default-constructed propagator of that type.
 */
#include "nerivant/sdk/configuration/registry.h"

#include "nerivant/baggage/propagation/baggage_propagator.h"
#include "nerivant/trace/propagation/b3_propagator.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "nerivant/trace/propagation/jaeger_propagator.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Builds a new propagator of one standard wire format per call.
template <class Propagator>
class StandardPropagatorBuilder final : public TextMapPropagatorBuilder
{
public:
  std::unique_ptr<context::propagation::TextMapPropagator> Build() const override
  {
    // A fresh instance per call, so no two callers share one propagator object.
    return std::make_unique<Propagator>();
  }
};

using TraceContextBuilder =
    StandardPropagatorBuilder<nerivant::trace::propagation::HttpTraceContext>;
using BaggageBuilder = StandardPropagatorBuilder<nerivant::baggage::propagation::BaggagePropagator>;
using B3Builder      = StandardPropagatorBuilder<nerivant::trace::propagation::B3Propagator>;
using B3MultiBuilder =
    StandardPropagatorBuilder<nerivant::trace::propagation::B3PropagatorMultiHeader>;
using JaegerBuilder = StandardPropagatorBuilder<nerivant::trace::propagation::JaegerPropagator>;
}  // namespace

Registry::Registry()
{
  // A registry constructed this way already has every one of these five names registered before
  // anything else is added.
  SetTextMapPropagatorBuilder("tracecontext", std::make_unique<TraceContextBuilder>());
  SetTextMapPropagatorBuilder("baggage", std::make_unique<BaggageBuilder>());
  SetTextMapPropagatorBuilder("b3", std::make_unique<B3Builder>());
  SetTextMapPropagatorBuilder("b3multi", std::make_unique<B3MultiBuilder>());
  SetTextMapPropagatorBuilder("jaeger", std::make_unique<JaegerBuilder>());
}

Registry::~Registry() = default;
}  // namespace nerivant::inline v1::sdk::configuration
