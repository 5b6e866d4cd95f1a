#pragma once

#include <chrono>
#include <memory>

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

class MeterContext;

// Makes the SDK's provider over a meter context. The provider shuts the
// context down (a last export by every reader) when it is shut down or when
// its last owner lets go of it; meters and instruments kept beyond that
// record nothing.
class MeterProviderFactory
{
public:
  // A null context stands for MeterContextFactory::Create().
  static std::unique_ptr<MeterProvider> Create(std::unique_ptr<MeterContext> context);
  static std::unique_ptr<MeterProvider> Create();
};
}  // namespace nerivant::inline v1::sdk::metrics
