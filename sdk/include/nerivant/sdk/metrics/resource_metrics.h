#pragma once

#include <vector>

#include "nerivant/sdk/metrics/scope_metrics.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::metrics
{
// One collection's result: the metrics of every meter of a provider, with
// the provider's resource. `resource` is not owned: it belongs to the
// provider, which outlives the collection.
struct ResourceMetrics
{
  const sdk::resource::Resource *resource{nullptr};
  std::vector<ScopeMetrics> scope_metrics;
};
}  // namespace nerivant::inline v1::sdk::metrics
