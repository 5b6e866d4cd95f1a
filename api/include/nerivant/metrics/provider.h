#pragma once

#include "nerivant/metrics/meter_provider.h"
#include "nerivant/nostd/shared_ptr.h"

namespace nerivant::inline v1::metrics
{
// The process-wide meter provider. It always holds a provider (a no-op one
// until something is installed), so readers never get null, whatever other
// threads set meanwhile.
class Provider
{
public:
  static nostd::shared_ptr<MeterProvider> GetMeterProvider() noexcept;

  // Replaces the process-wide provider; null installs a new no-op provider.
  // Callers that already got the previous provider keep it alive.
  static void SetMeterProvider(const nostd::shared_ptr<MeterProvider> &provider) noexcept;
};
}  // namespace nerivant::inline v1::metrics
