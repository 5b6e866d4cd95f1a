#pragma once

#include <chrono>
#include <memory>

#include "nerivant/sdk/trace/recordable.h"
#include "nerivant/trace/span_context.h"

namespace nerivant::inline v1::sdk::trace
{
// Sees every recorded span when it starts and when it ends, and decides how
// ended spans reach its exporter (at once, in batches, ...). Called from any
// thread that starts or ends spans.
class SpanProcessor
{
public:
  using Timeout = std::chrono::microseconds;

  virtual ~SpanProcessor() = default;

  // A blank recordable for one span; of the kind its exporter exports.
  virtual std::unique_ptr<Recordable> MakeRecordable() noexcept = 0;

  // The span has just started; `parent_context` is invalid for a root span.
  virtual void OnStart(Recordable &span,
                       const nerivant::trace::SpanContext &parent_context) noexcept = 0;

  // Takes over an ended span made by MakeRecordable.
  virtual void OnEnd(std::unique_ptr<Recordable> &&span) noexcept = 0;

  // Both return false when the timeout ran out first or the exporter failed.
  // After Shutdown, ended spans are dropped.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;

  // Called once by the tracer context that takes the processor over, with
  // the owner of the resource and instrumentation scopes that its spans'
  // recordables refer to. A processor whose work can outlive its Shutdown
  // (an export left running after Shutdown gave up waiting) must hold
  // `owner` until that work ends; a wrapper passes it on to the processor
  // it wraps. Others may ignore it, as the default does.
  virtual void KeepAlive(std::shared_ptr<const void> /*owner*/) noexcept {}
};
}  // namespace nerivant::inline v1::sdk::trace
