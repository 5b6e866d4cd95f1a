// Uses only nerivant::api: a trace context travels through the W3C
// propagator and comes back as the current span's context.
#include <map>
#include <string>

#include "nerivant/context/runtime_context.h"
#include "nerivant/trace/propagation/http_trace_context.h"
#include "nerivant/trace/span_in_context.h"

namespace
{
class MapCarrier : public nerivant::context::propagation::TextMapCarrier
{
public:
  nerivant::nostd::string_view Get(nerivant::nostd::string_view key) const noexcept override
  {
    auto it = headers.find(std::string(key));
    return it == headers.end() ? nerivant::nostd::string_view{} : it->second;
  }
  void Set(nerivant::nostd::string_view key, nerivant::nostd::string_view value) noexcept override
  {
    headers[std::string(key)] = std::string(value);
  }
  std::map<std::string, std::string> headers;
};
}  // namespace

int main()
{
  MapCarrier in;
  in.headers["traceparent"] = "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01";
  nerivant::trace::propagation::HttpTraceContext propagator;
  auto context   = nerivant::context::RuntimeContext::GetCurrent();
  auto extracted = propagator.Extract(in, context);
  auto token     = nerivant::context::RuntimeContext::Attach(extracted);
  MapCarrier out;
  propagator.Inject(out, nerivant::context::RuntimeContext::GetCurrent());
  return out.headers["traceparent"] == in.headers["traceparent"] ? 0 : 1;
}
