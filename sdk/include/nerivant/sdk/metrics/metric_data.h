#pragma once

#include <chrono>
#include <vector>

#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/instrument_descriptor.h"
#include "nerivant/sdk/metrics/point_data.h"

namespace nerivant::inline v1::sdk::metrics
{
using PointAttributes = sdk::common::AttributeMap;

// One point of a metric: the aggregated state of one attribute set.
struct PointDataAttributes
{
  PointAttributes attributes;
  PointType point_data;
};

// Everything one collection produced for one instrument (or one view of
// it): the points cover [start_time, end_time].
struct MetricData
{
  InstrumentDescriptor instrument_descriptor;
  AggregationTemporality aggregation_temporality{AggregationTemporality::kUnspecified};
  std::chrono::system_clock::time_point start_time{};
  std::chrono::system_clock::time_point end_time{};
  std::vector<PointDataAttributes> point_data_attributes;
};
}  // namespace nerivant::inline v1::sdk::metrics
