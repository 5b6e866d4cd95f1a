// What a stream computes for a reader once the view's choices, the
// instrument kind and the reader's preferences are combined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "aggregators.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/instrument_descriptor.h"
#include "nerivant/sdk/metrics/instrument_type.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// Never kDefault. Readers whose resolutions are equal share one storage.
struct ResolvedAggregation
{
  AggregationType type{AggregationType::kDrop};
  std::vector<double> boundaries;  // kHistogram: sorted, no duplicates, no NaN
  bool boundaries_corrected{false};
  bool record_min_max{true};
  std::size_t max_buckets{Base2ExponentialHistogramAggregationConfig::kDefaultMaxBuckets};
  int32_t max_scale{Base2ExponentialHistogramAggregationConfig::kDefaultMaxScale};
  std::size_t view_limit{0};  // the view's stream limit; 0 when the readers' apply

  bool operator==(const ResolvedAggregation &) const = default;
};

// `view_type` and `config` come from the view (kDefault and null without
// one); `reader_default` is what the reader wants instead of kDefault for
// this kind (kDefault: the kind's own default). A config of the wrong class
// for the resulting type contributes only its cardinality limit.
ResolvedAggregation ResolveAggregation(AggregationType view_type,
                                       const AggregationConfig *config,
                                       InstrumentType kind,
                                       AggregationType reader_default);

// Counters, histograms (whose negative values are dropped) and observable
// counters only ever grow.
constexpr bool IsMonotonic(InstrumentType kind) noexcept
{
  return kind == InstrumentType::kCounter || kind == InstrumentType::kHistogram ||
         kind == InstrumentType::kObservableCounter;
}

// Calls `make` with the aggregator `resolved` describes for values of type
// `value_type` and returns what it returns; a default-constructed result for
// kDrop.
template <class Make>
auto WithAggregator(const ResolvedAggregation &resolved,
                    InstrumentType kind,
                    InstrumentValueType value_type,
                    Make &&make)
{
  const auto with_type = [&](auto zero)
  {
    using T = decltype(zero);
    switch (resolved.type)
    {
      case AggregationType::kSum:
        return make(SumAggregator<T>(IsMonotonic(kind)));
      case AggregationType::kLastValue:
        return make(LastValueAggregator<T>());
      case AggregationType::kHistogram:
        return make(
            HistogramAggregator<T>(std::make_shared<const std::vector<double>>(resolved.boundaries),
                                   resolved.record_min_max));
      case AggregationType::kBase2ExponentialHistogram:
        return make(Base2ExponentialAggregator<T>(resolved.max_buckets, resolved.max_scale,
                                                  resolved.record_min_max));
      case AggregationType::kDrop:
      case AggregationType::kDefault:
        break;
    }
    return decltype(make(SumAggregator<T>(true))){};
  };
  return value_type == InstrumentValueType::kInt64 ? with_type(int64_t{0}) : with_type(0.0);
}
}  // namespace nerivant::inline v1::sdk::metrics::detail
