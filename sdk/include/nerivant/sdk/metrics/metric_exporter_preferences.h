// What an exporter asks of the readers that feed it: the temporality of each
// instrument kind and the aggregation of histograms left at their default.
#pragma once

#include <cstdint>

#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/aggregation_temporality.h"
#include "nerivant/sdk/metrics/instrument_type.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::sdk::metrics
{
// The temporality an exporter prefers, by instrument kind:
//                    counter, histogram   observable counter   up-down counters, gauges
//   kCumulative      cumulative           cumulative           cumulative
//   kDelta           delta                delta                cumulative
//   kLowMemory       delta                cumulative           cumulative
// Delta where it saves the backend work, cumulative where a delta would be
// meaningless (an up-down counter's level, a gauge) or, for low memory,
// where the SDK would have to remember earlier observations to compute one.
enum class TemporalityPreference : uint8_t
{
  kCumulative = 0,
  kDelta      = 1,
  kLowMemory  = 2,
};

constexpr AggregationTemporality SelectTemporality(TemporalityPreference preference,
                                                   InstrumentType type) noexcept
{
  switch (preference)
  {
    case TemporalityPreference::kDelta:
      return (type == InstrumentType::kCounter || type == InstrumentType::kHistogram ||
              type == InstrumentType::kObservableCounter)
                 ? AggregationTemporality::kDelta
                 : AggregationTemporality::kCumulative;
    case TemporalityPreference::kLowMemory:
      return (type == InstrumentType::kCounter || type == InstrumentType::kHistogram)
                 ? AggregationTemporality::kDelta
                 : AggregationTemporality::kCumulative;
    case TemporalityPreference::kCumulative:
      break;
  }
  return AggregationTemporality::kCumulative;
}

// The two choices an exporter makes for its readers, kept in one value so
// that every exporter answers the reader's questions with the same code.
struct MetricExporterPreferences
{
  TemporalityPreference temporality{TemporalityPreference::kCumulative};
  // kHistogram (explicit buckets) or kBase2ExponentialHistogram.
  AggregationType histogram_aggregation{AggregationType::kHistogram};

  constexpr AggregationTemporality GetAggregationTemporality(InstrumentType type) const noexcept
  {
    return SelectTemporality(temporality, type);
  }

  // The aggregation that replaces kDefault for `type`: the histogram choice
  // for histograms, kDefault (the kind's own default) for everything else.
  constexpr AggregationType GetDefaultAggregationType(InstrumentType type) const noexcept
  {
    return type == InstrumentType::kHistogram ? histogram_aggregation : AggregationType::kDefault;
  }
};

// A push exporter that answers the reader's questions from its preferences,
// as configured exporters do: derive from it and implement the rest.
class PreferencesPushMetricExporter : public PushMetricExporter
{
public:
  explicit PreferencesPushMetricExporter(MetricExporterPreferences preferences) noexcept
      : preferences_(preferences)
  {
  }

  AggregationTemporality GetAggregationTemporality(InstrumentType type) const noexcept final
  {
    return preferences_.GetAggregationTemporality(type);
  }
  AggregationType GetDefaultAggregationType(InstrumentType type) const noexcept final
  {
    return preferences_.GetDefaultAggregationType(type);
  }
  const MetricExporterPreferences &GetPreferences() const noexcept { return preferences_; }

private:
  const MetricExporterPreferences preferences_;
};
}  // namespace nerivant::inline v1::sdk::metrics
