/*
 * Converts SDK metric data into one wire export request held in a protobuf arena, then hands that
 * request to a shared exporter core for sending. MetricRequest walks scopes and metrics and asks
 * BatchGrouping, through MetricShape, for the resource and scope entry. SetMetric fills each wire
 * metric, sending each point variant to its AddPointTo overload. Metrics that yield no points are
 * removed again, and the total point count travels with the request to the core. Any exception
 * during conversion turns into a failed export with nothing sent.
 */
#include "nerivant/exporters/nwp/metric_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/batch_grouping.h"
#include "nerivant/exporters/nwp/convert.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
namespace metrics = sdk::metrics;

// Tells BatchGrouping which wire types make up a metrics request and how to append resource and
// scope entries.
struct MetricShape
{
  using Request       = wire::ExportMetricsRequest;
  using ResourceEntry = wire::ResourceMetrics;
  using ScopeEntry    = wire::ScopeMetrics;
  static ResourceEntry *AddResource(Request *request) { return request->add_resource_metrics(); }
  static ScopeEntry *AddScope(ResourceEntry *entry) { return entry->add_scope_metrics(); }
};

wire::AggregationTemporality TemporalityOf(metrics::AggregationTemporality temporality) noexcept
{
  switch (temporality)
  {
    case metrics::AggregationTemporality::kDelta:
      return wire::AGGREGATION_TEMPORALITY_DELTA;
    case metrics::AggregationTemporality::kCumulative:
      return wire::AGGREGATION_TEMPORALITY_CUMULATIVE;
    case metrics::AggregationTemporality::kUnspecified:
      break;
  }
  // kUnspecified, and any value not listed above, maps to the wire's unspecified temporality.
  return wire::AGGREGATION_TEMPORALITY_UNSPECIFIED;
}

void SetNumber(const metrics::ValueType &value, wire::Number *target)
{
  // ValueType holds either an int64 or a double; any value that is not an int64 is read as a
  // double.
  if (const auto *integer = nostd::get_if<std::int64_t>(&value))
  {
    target->set_as_int(*integer);
  }
  else
  {
    target->set_as_double(nostd::get<double>(value));
  }
}

// The fields every kind of point has.
template <class Point>
Point *AddPoint(google::protobuf::RepeatedPtrField<Point> *points,
                const metrics::MetricData &metric,
                const metrics::PointDataAttributes &source,
                std::chrono::system_clock::time_point time)
{
  // The start time always comes from the metric, while the point time comes from the caller:
  // end_time for sums and histograms, the sample time for gauges.
  Point *point = points->Add();
  AddAttributes(source.attributes, point->mutable_attributes());
  point->set_start_time_unix_nano(UnixNanos(metric.start_time));
  point->set_time_unix_nano(UnixNanos(time));
  return point;
}

// Adds one point of its kind to `target`; false when the point carries
// nothing to send.
bool AddPointTo(const metrics::SumPointData &sum,
                const metrics::MetricData &metric,
                const metrics::PointDataAttributes &source,
                wire::Metric *target)
{
  wire::Sum *data = target->mutable_sum();
  data->set_aggregation_temporality(TemporalityOf(metric.aggregation_temporality));
  data->set_is_monotonic(sum.is_monotonic);
  SetNumber(
      sum.value,
      AddPoint(data->mutable_data_points(), metric, source, metric.end_time)->mutable_value());
  return true;
}

bool AddPointTo(const metrics::LastValuePointData &last,
                const metrics::MetricData &metric,
                const metrics::PointDataAttributes &source,
                wire::Metric *target)
{
  // An invalid last value adds no point; if this is the metric's first point, the data case also
  // stays unset because mutable_gauge is never called.
  if (!last.is_lastvalue_valid)
  {
    return false;
  }
  wire::Gauge *data = target->mutable_gauge();
  SetNumber(
      last.value,
      AddPoint(data->mutable_data_points(), metric, source, last.sample_time)->mutable_value());
  return true;
}

bool AddPointTo(const metrics::HistogramPointData &histogram,
                const metrics::MetricData &metric,
                const metrics::PointDataAttributes &source,
                wire::Metric *target)
{
  wire::Histogram *data = target->mutable_histogram();
  data->set_aggregation_temporality(TemporalityOf(metric.aggregation_temporality));
  wire::HistogramDataPoint *point =
      AddPoint(data->mutable_data_points(), metric, source, metric.end_time);
  point->set_count(histogram.count);
  SetNumber(histogram.sum, point->mutable_sum());
  // Bounds and counts are copied unchanged, so their sizes on the wire match the SDK data.
  point->mutable_explicit_bounds()->Add(histogram.boundaries.begin(), histogram.boundaries.end());
  point->mutable_bucket_counts()->Add(histogram.counts.begin(), histogram.counts.end());
  // min and max are set only when the aggregation recorded them; otherwise those fields are left
  // unset.
  if (histogram.record_min_max)
  {
    SetNumber(histogram.min, point->mutable_min());
    SetNumber(histogram.max, point->mutable_max());
  }
  return true;
}

void SetBuckets(const metrics::ExponentialHistogramBuckets &buckets,
                wire::ExponentialHistogramDataPoint::Buckets *target)
{
  target->set_offset(buckets.offset);
  target->mutable_bucket_counts()->Add(buckets.counts.begin(), buckets.counts.end());
}

bool AddPointTo(const metrics::Base2ExponentialHistogramPointData &histogram,
                const metrics::MetricData &metric,
                const metrics::PointDataAttributes &source,
                wire::Metric *target)
{
  wire::ExponentialHistogram *data = target->mutable_exponential_histogram();
  data->set_aggregation_temporality(TemporalityOf(metric.aggregation_temporality));
  wire::ExponentialHistogramDataPoint *point =
      AddPoint(data->mutable_data_points(), metric, source, metric.end_time);
  point->set_count(histogram.count);
  point->mutable_sum()->set_as_double(histogram.sum);
  point->set_scale(histogram.scale);
  point->set_zero_count(histogram.zero_count);
  point->set_zero_threshold(histogram.zero_threshold);
  // Offsets and counts for both the positive and negative ranges are copied as the SDK gives them.
  SetBuckets(histogram.positive_buckets, point->mutable_positive());
  SetBuckets(histogram.negative_buckets, point->mutable_negative());
  if (histogram.record_min_max)
  {
    point->mutable_min()->set_as_double(histogram.min);
    point->mutable_max()->set_as_double(histogram.max);
  }
  return true;
}

bool AddPointTo(const metrics::DropPointData &,
                const metrics::MetricData &,
                const metrics::PointDataAttributes &,
                wire::Metric *)
{
  // Points of a dropped stream are never sent and never counted.
  return false;
}

// The `data` case each kind of point goes to; none for a dropped stream's.
wire::Metric::DataCase CaseOf(const metrics::SumPointData &) noexcept
{
  return wire::Metric::kSum;
}
wire::Metric::DataCase CaseOf(const metrics::LastValuePointData &) noexcept
{
  return wire::Metric::kGauge;
}
wire::Metric::DataCase CaseOf(const metrics::HistogramPointData &) noexcept
{
  return wire::Metric::kHistogram;
}
wire::Metric::DataCase CaseOf(const metrics::Base2ExponentialHistogramPointData &) noexcept
{
  return wire::Metric::kExponentialHistogram;
}
wire::Metric::DataCase CaseOf(const metrics::DropPointData &) noexcept
{
  return wire::Metric::DATA_NOT_SET;
}

// Converts `metric` into `target`; returns its number of points.
std::uint64_t SetMetric(const metrics::MetricData &metric, wire::Metric *target)
{
  SetUtf8(metric.instrument_descriptor.name, target->mutable_name());
  SetUtf8(metric.instrument_descriptor.description, target->mutable_description());
  SetUtf8(metric.instrument_descriptor.unit, target->mutable_unit());
  std::uint64_t count = 0;
  for (const metrics::PointDataAttributes &source : metric.point_data_attributes)
  {
    // A wire metric holds one data kind, fixed by the first point that is added; later points of
    // another kind are skipped. For example, points [sum, gauge, sum] make a sum metric with two
    // points and a count of 2.
    if (target->data_case() != wire::Metric::DATA_NOT_SET &&
        nostd::visit([](const auto &point) { return CaseOf(point); }, source.point_data) !=
            target->data_case())
    {
      continue;
    }
    // The visit dispatches on the variant's type to the matching AddPointTo overload; only points
    // that the overload reports as added are counted.
    if (nostd::visit([&](const auto &point) { return AddPointTo(point, metric, source, target); },
                     source.point_data))
    {
      ++count;
    }
  }
  return count;
}
}  // namespace

MetricRequest::MetricRequest(const sdk::metrics::ResourceMetrics &data)
    : request_(google::protobuf::Arena::CreateMessage<wire::ExportMetricsRequest>(&arena_))
{
  BatchGrouping<MetricShape> grouping(request_);
  for (const metrics::ScopeMetrics &scope : data.scope_metrics)
  {
    wire::ScopeMetrics *entry = nullptr;
    for (const metrics::MetricData &metric : scope.metric_data)
    {
      // The entry is requested only once a scope has a metric, so scopes without metrics add no
      // entry here.
      if (entry == nullptr)
      {
        entry = grouping.EntryFor(data.resource, scope.scope);
      }
      const std::uint64_t points = SetMetric(metric, entry->add_metrics());
      if (points == 0)
      {
        // A metric with no points, for example one holding only dropped or invalid gauge points,
        // is removed again; the scope entry stays even if it ends up empty.
        entry->mutable_metrics()->RemoveLast();
      }
      count_ += points;
    }
  }
}

MetricRequest::~MetricRequest() = default;

// The transport moves into core_, and Export, ForceFlush and Shutdown all delegate to core_.
NwpMetricExporter::NwpMetricExporter(std::unique_ptr<MessageTransport> transport,
                                     sdk::metrics::MetricExporterPreferences preferences)
    : PreferencesPushMetricExporter(preferences),
      core_(std::move(transport), "data points", "[Nwp Metric Exporter] ")
{
}

sdk::common::ExportResult NwpMetricExporter::Export(
    const sdk::metrics::ResourceMetrics &data) noexcept
{
  try
  {
    // The request lives in the arena of collection, so it has to be sent before collection goes
    // out of scope at the end of this block.
    const MetricRequest collection(data);
    return core_.Export<wire::ExportMetricsResponse>(collection.request(), collection.count());
  }
  catch (...)
  {
    // Out of memory while converting; nothing was sent.
    return sdk::common::ExportResult::kFailure;
  }
}

bool NwpMetricExporter::ForceFlush(Timeout timeout) noexcept
{
  return core_.ForceFlush(timeout);
}

bool NwpMetricExporter::Shutdown(Timeout timeout) noexcept
{
  return core_.Shutdown(timeout);
}
}  // namespace nerivant::inline v1::exporters::nwp
