#pragma once

// Consistent probability sampling: thresholds, the trace's randomness, and
// the "nrvt" trace-state entry that carries them between services.

#include <cstdint>
#include <string>

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/trace/sampling_intent.h"
#include "nerivant/trace/trace_id.h"
#include "nerivant/trace/trace_state.h"

namespace nerivant::inline v1::sdk::trace::detail
{
inline constexpr std::uint64_t kMaxThreshold       = SamplingIntent::kMaxThreshold;
inline constexpr nostd::string_view kTraceStateKey = "nrvt";

// `ratio` within [0, 1]; outside it the nearer bound and NaN 0, with one
// Warning line naming `sampler`.
double ClampRatio(double ratio, nostd::string_view sampler);

// round((1 - ratio) * 2^56) for a ratio in [0, 1]: 0 samples every span,
// kMaxThreshold none.
std::uint64_t ThresholdOf(double ratio) noexcept;

// "<name>{<ratio>}", the ratio in its shortest exact decimal form.
std::string DescribeRatio(nostd::string_view name, double ratio);

// The trace's 56 bits of randomness: the "rv" value of the nrvt entry when
// valid, else the low 56 bits of the trace id.
std::uint64_t RandomnessOf(const nerivant::trace::TraceId &trace_id,
                           const nerivant::trace::TraceState &state) noexcept;

// Reads a valid "th" value of the nrvt entry into `threshold`.
bool ReadThreshold(const nerivant::trace::TraceState &state, std::uint64_t &threshold) noexcept;

// `state` with "th:<threshold>" in its nrvt entry (other values of the entry
// kept). REQUIRES: threshold < kMaxThreshold.
nostd::shared_ptr<nerivant::trace::TraceState> WithThreshold(
    const nostd::shared_ptr<nerivant::trace::TraceState> &state,
    std::uint64_t threshold);

// `state` without "th" (the entry goes when nothing else is left in it).
// Returns `state` itself when it holds no threshold.
nostd::shared_ptr<nerivant::trace::TraceState> WithoutThreshold(
    const nostd::shared_ptr<nerivant::trace::TraceState> &state);
}  // namespace nerivant::inline v1::sdk::trace::detail
