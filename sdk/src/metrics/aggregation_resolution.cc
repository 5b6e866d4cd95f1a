/*
 * Picks the aggregation a metric stream uses for one reader. The type comes from the view if it is
 * known, else from the reader's default, else from the instrument kind. The view's config then
 * adds its cardinality limit and, for the histogram types, the bucket settings, with explicit
 * boundaries normalized.
 */
#include "aggregation_resolution.h"

#include <algorithm>
#include <cmath>

namespace nerivant::inline v1::sdk::metrics::detail
{
namespace
{
AggregationType KindDefault(InstrumentType kind) noexcept
{
  switch (kind)
  {
    case InstrumentType::kHistogram:
      return AggregationType::kHistogram;
    case InstrumentType::kGauge:
    case InstrumentType::kObservableGauge:
      return AggregationType::kLastValue;
    case InstrumentType::kCounter:
    case InstrumentType::kUpDownCounter:
    case InstrumentType::kObservableCounter:
    case InstrumentType::kObservableUpDownCounter:
      // These kinds, and any value outside the listed enumerators, end up as kSum.
      break;
  }
  return AggregationType::kSum;
}

bool IsKnown(AggregationType type) noexcept
{
  // Relies on enumerator order: anything ordered after kBase2ExponentialHistogram is treated as
  // unknown and falls back the way kDefault does.
  return type <= AggregationType::kBase2ExponentialHistogram;
}
}  // namespace

ResolvedAggregation ResolveAggregation(AggregationType view_type,
                                       const AggregationConfig *config,
                                       InstrumentType kind,
                                       AggregationType reader_default)
{
  ResolvedAggregation resolved;
  resolved.type = IsKnown(view_type) ? view_type : AggregationType::kDefault;
  if (resolved.type == AggregationType::kDefault)
  {
    // An unknown reader default also falls through to the kind's default.
    resolved.type = IsKnown(reader_default) ? reader_default : AggregationType::kDefault;
  }
  if (resolved.type == AggregationType::kDefault)
  {
    resolved.type = KindDefault(kind);
  }
  // A config of any class supplies its limit, even one that does not match the resolved type.
  if (config != nullptr && config->HasCardinalityLimit())
  {
    resolved.view_limit = config->CardinalityLimit();
  }

  if (resolved.type == AggregationType::kHistogram)
  {
    const auto *histogram   = dynamic_cast<const HistogramAggregationConfig *>(config);
    resolved.boundaries     = histogram != nullptr ? histogram->boundaries_
                                                   : HistogramAggregationConfig::DefaultBoundaries();
    resolved.record_min_max = histogram == nullptr || histogram->record_min_max_;
    // Buckets need strictly increasing bounds; NaN bounds none.
    std::vector<double> &b  = resolved.boundaries;
    const std::size_t given = b.size();
    const bool sorted       = std::is_sorted(b.begin(), b.end());
    // Example: {5, NaN, 1, 5} gives given 4 and unsorted; dropping NaN, sorting and removing
    // duplicates leave {1, 5}, so boundaries_corrected is true. A sorted list that holds a NaN is
    // also flagged, through the size change.
    b.erase(std::remove_if(b.begin(), b.end(), [](double v) { return std::isnan(v); }), b.end());
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    resolved.boundaries_corrected = !sorted || b.size() != given;
  }
  else if (resolved.type == AggregationType::kBase2ExponentialHistogram)
  {
    if (const auto *exponential =
            dynamic_cast<const Base2ExponentialHistogramAggregationConfig *>(config))
    {
      // The bucket count is raised to at least two, and the scale is clamped into the histogram's
      // supported range.
      resolved.max_buckets = std::max<std::size_t>(exponential->max_buckets_, 2);
      resolved.max_scale = std::clamp(exponential->max_scale_, Base2ExponentialHistogram::kMinScale,
                                      Base2ExponentialHistogram::kMaxScale);
      resolved.record_min_max = exponential->record_min_max_;
    }
  }
  return resolved;
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
