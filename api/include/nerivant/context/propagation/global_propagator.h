#pragma once

#include "nerivant/context/propagation/text_map_propagator.h"
#include "nerivant/nostd/shared_ptr.h"

namespace nerivant::inline v1::context::propagation
{
// The process-wide text-map propagator. It always holds one (a NoOpPropagator
// until something is installed), so readers never get null, whatever other
// threads set meanwhile.
class GlobalTextMapPropagator
{
public:
  static nostd::shared_ptr<TextMapPropagator> GetGlobalPropagator() noexcept;

  // Replaces the process-wide propagator; null installs a new NoOpPropagator.
  // Callers that already got the previous propagator keep it alive.
  static void SetGlobalPropagator(const nostd::shared_ptr<TextMapPropagator> &propagator) noexcept;
};
}  // namespace nerivant::inline v1::context::propagation
