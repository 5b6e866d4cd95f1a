#pragma once

#include <chrono>

#include "nerivant/metrics/meter_provider.h"

namespace nerivant::inline v1::sdk::metrics
{
// The SDK's meter provider: what a configuration builds and installs as the
// process-wide provider. Besides handing out meters it can push out what is
// buffered and be shut down, both of which reach every registered reader.
class MeterProvider : public nerivant::metrics::MeterProvider
{
public:
  using Timeout = std::chrono::microseconds;

  // Both return false when a reader failed or the timeout ran out. After
  // Shutdown, meters handed out record nothing; a second Shutdown does
  // nothing and returns false.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;
};
}  // namespace nerivant::inline v1::sdk::metrics
