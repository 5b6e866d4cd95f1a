#pragma once

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/trace/tracer_provider.h"

namespace nerivant::inline v1::trace
{
// The process-wide tracer provider. It always holds a provider (a no-op one
// until something is installed), so readers never get null, whatever other
// threads set meanwhile.
class Provider
{
public:
  static nostd::shared_ptr<TracerProvider> GetTracerProvider() noexcept;

  // Replaces the process-wide provider under a lock; null installs a new
  // no-op provider. Callers that already got the previous provider keep it
  // alive.
  static void SetTracerProvider(const nostd::shared_ptr<TracerProvider> &provider) noexcept;
};
}  // namespace nerivant::inline v1::trace
