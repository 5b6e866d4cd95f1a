#pragma once

#include <cstdint>
#include <functional>

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/trace/trace_state.h"

namespace nerivant::inline v1::sdk::trace
{
// What a composable sampler wants for one span, before the composite
// sampler turns it into a decision. Sampling is by rejection threshold on
// the trace's 56 bits of randomness R: the span is sampled when the intent
// has a threshold and R >= threshold. So threshold 0 samples everything and
// no threshold samples nothing.
struct SamplingIntent
{
  // One past the largest randomness value: the threshold that rejects every
  // span while still being a threshold.
  static constexpr uint64_t kMaxThreshold = uint64_t{1} << 56;

  // In [0, kMaxThreshold]; meaningful only when has_threshold.
  uint64_t threshold = 0;

  bool has_threshold = false;

  // True when the threshold follows consistently from the trace's
  // randomness, so it may be recorded in the trace state for downstream
  // samplers and for counting.
  bool threshold_reliable = false;

  // When set, adds the sampler's attributes to those of a sampled span.
  std::function<void(sdk::common::AttributeMap &attributes)> add_attributes;

  // When set, returns the trace state of a sampled span from the parent's.
  std::function<nostd::shared_ptr<nerivant::trace::TraceState>(
      const nostd::shared_ptr<nerivant::trace::TraceState> &parent_state)>
      update_trace_state;
};
}  // namespace nerivant::inline v1::sdk::trace
