#pragma once

#include <cstdint>

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/trace/trace_state.h"

namespace nerivant::inline v1::sdk::trace
{
enum class Decision : uint8_t
{
  kDrop,             // not recorded, not sampled
  kRecordOnly,       // recorded for local processors, not exported
  kRecordAndSample,  // recorded and sampled
};

// A sampler's answer for one span about to start.
struct SamplingResult
{
  Decision decision = Decision::kDrop;

  // Added to the span's attributes when it is recorded.
  sdk::common::AttributeMap attributes;

  // The trace state of the new span; null keeps the parent's.
  nostd::shared_ptr<nerivant::trace::TraceState> trace_state;

  bool IsRecording() const noexcept { return decision != Decision::kDrop; }
  bool IsSampled() const noexcept { return decision == Decision::kRecordAndSample; }
};
}  // namespace nerivant::inline v1::sdk::trace
