#pragma once

// The nwp push metric exporter over any transport: each collection is sent
// as one request, grouped by resource and scope.

#include <cstdint>
#include <memory>

#include <google/protobuf/arena.h>

#include "nerivant/exporters/nwp/convert.h"
#include "nerivant/exporters/nwp/exporter_core.h"
#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/sdk/metrics/metric_exporter_preferences.h"

namespace nerivant::inline v1::exporters::nwp
{
// The export request of one collection, converted once.
//
// Each metric keeps its name, description, unit and temporality; sums say
// whether they are monotonic; numbers keep the instrument's value type.
// Histogram min and max are sent only when recorded. A gauge point takes
// the time of its last measurement, every other point the end of the
// collection. Points that carry nothing are left out: those of a dropped
// stream and gauges never measured. A metric left without points is left
// out too, and a point of another kind than its metric's first (which the
// SDK never makes) is skipped.
class MetricRequest
{
public:
  explicit MetricRequest(const sdk::metrics::ResourceMetrics &data);
  ~MetricRequest();
  MetricRequest(const MetricRequest &)            = delete;
  MetricRequest &operator=(const MetricRequest &) = delete;

  const wire::ExportMetricsRequest &request() const noexcept { return *request_; }
  // How many data points it holds.
  std::uint64_t count() const noexcept { return count_; }

private:
  // The whole request lives here and is freed at once.
  google::protobuf::Arena arena_;
  wire::ExportMetricsRequest *request_;
  std::uint64_t count_{0};
};

// Sends each collection as one ExportMetricsRequest through its transport,
// on the reader's thread, and asks its reader for the temporality and
// histogram aggregation of `preferences`. A failed export is counted
// (GetStats) and reported as kFailure, never thrown; see ExporterCore for
// partial successes, ForceFlush and Shutdown.
class NwpMetricExporter final : public sdk::metrics::PreferencesPushMetricExporter
{
public:
  // REQUIRES: `transport` not null.
  NwpMetricExporter(std::unique_ptr<MessageTransport> transport,
                    sdk::metrics::MetricExporterPreferences preferences);

  sdk::common::ExportResult Export(const sdk::metrics::ResourceMetrics &data) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

  TransportStats GetStats() const noexcept { return core_.GetStats(); }

private:
  ExporterCore core_;
};
}  // namespace nerivant::inline v1::exporters::nwp
