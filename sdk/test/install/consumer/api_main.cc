// Uses only nerivant::api: a trace context travels through the W3C
// propagator and comes back as the current span's context.
#include <map>
#include <string>

#include "nerivant/context/propagation/map_carrier.h"
#include "nerivant/context/runtime_context.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "nerivant/trace/span_in_context.h"

int main()
{
  const std::map<std::string, std::string> in{
      {"Traceparent", "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01"}};
  nerivant::trace::propagation::HttpTraceContext propagator;
  auto token = nerivant::context::RuntimeContext::Attach(
      propagator.Extract(nerivant::context::propagation::MapCarrier(in),
                         nerivant::context::RuntimeContext::GetCurrent()));
  std::map<std::string, std::string> out;
  nerivant::context::propagation::MapCarrier carrier(out);
  propagator.Inject(carrier, nerivant::context::RuntimeContext::GetCurrent());
  return out["traceparent"] == in.at("Traceparent") ? 0 : 1;
}
