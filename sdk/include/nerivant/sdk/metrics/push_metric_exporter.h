#pragma once

#include <chrono>

#include "nerivant/sdk/common/export_result.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/instrument_type.h"
#include "nerivant/sdk/metrics/resource_metrics.h"

namespace nerivant::inline v1::sdk::metrics
{
// Sends collected metrics somewhere; driven by a reader that pushes
// (typically a periodic one), which calls Export from one thread at a time.
class PushMetricExporter
{
public:
  using Timeout = std::chrono::microseconds;

  virtual ~PushMetricExporter() = default;

  // `data` and everything it points to are valid during the call only.
  virtual sdk::common::ExportResult Export(const ResourceMetrics &data) noexcept = 0;

  // The temporality this exporter wants for an instrument type; the reader
  // reports it to the SDK so that the data arrive already in that form.
  virtual AggregationTemporality GetAggregationTemporality(
      InstrumentType instrument_type) const noexcept = 0;

  // The aggregation this exporter wants where a view leaves it at kDefault
  // (an exponential histogram instead of explicit buckets, say); kDefault
  // keeps the instrument kind's own default.
  virtual AggregationType GetDefaultAggregationType(InstrumentType) const noexcept
  {
    return AggregationType::kDefault;
  }

  // Both return false when the timeout ran out first. After Shutdown, Export
  // fails without doing anything.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;
};
}  // namespace nerivant::inline v1::sdk::metrics
