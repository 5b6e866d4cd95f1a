#pragma once

#include <chrono>

#include "nerivant/trace/tracer_provider.h"

namespace nerivant::inline v1::sdk::trace
{
// The SDK's tracer provider: what a configuration builds and installs as the
// process-wide provider. Besides handing out tracers it can push out what is
// buffered and be shut down, both of which reach every span processor.
class TracerProvider : public nerivant::trace::TracerProvider
{
public:
  using Timeout = std::chrono::microseconds;

  // Both return false when a processor failed or the timeout ran out. After
  // Shutdown, tracers handed out start non-recording spans; a second
  // Shutdown does nothing and returns false.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;
};
}  // namespace nerivant::inline v1::sdk::trace
