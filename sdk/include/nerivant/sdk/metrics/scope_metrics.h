#pragma once

#include <vector>

#include "nerivant/sdk/metrics/metric_data.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
class InstrumentationScope;
}  // namespace nerivant::inline v1::sdk::instrumentationscope

namespace nerivant::inline v1::sdk::metrics
{
// The metrics of one meter. `scope` is not owned: it belongs to the meter,
// which outlives the collection that produced this.
struct ScopeMetrics
{
  const sdk::instrumentationscope::InstrumentationScope *scope{nullptr};
  std::vector<MetricData> metric_data;
};
}  // namespace nerivant::inline v1::sdk::metrics
