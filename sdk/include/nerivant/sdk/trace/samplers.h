#pragma once

// The standard samplers: always on, always off, parent based, trace-id ratio
// and probability, each made through its factory.
//
// The ratio samplers use consistent probability sampling, so that every
// service of a trace that samples at probability p or more keeps the traces
// a service sampling at p keeps:
// - the trace's randomness R is the `rv` value of the "nrvt" trace-state
//   entry (14 hexadecimal digits) when present, else the low 56 bits of the
//   trace id;
// - the rejection threshold is T = round((1 - p) * 2^56), and a span is
//   sampled when R >= T; p = 0 never samples, p = 1 always does.
// A ratio outside [0, 1] is taken as the nearer bound and NaN as 0, with one
// Warning line.
//
// Whatever the sampler, a span that is not sampled carries no threshold
// onward, and neither does a span that keeps the trace state of a parent
// that was not sampled: a threshold says the span was sampled at it.

#include <memory>

#include "nerivant/sdk/trace/sampler.h"

namespace nerivant::inline v1::sdk::trace
{
// Records and samples every span. Description "AlwaysOnSampler".
class AlwaysOnSamplerFactory
{
public:
  static std::unique_ptr<Sampler> Create();
};

// Drops every span. Description "AlwaysOffSampler".
class AlwaysOffSamplerFactory
{
public:
  static std::unique_ptr<Sampler> Create();
};

// Follows the parent's sampled flag by asking the delegate of the parent's
// case; a span without a valid parent asks `root`. A null delegate stands
// for the usual one: always on for sampled parents, always off for
// unsampled ones. Description "ParentBased{<root's description>}".
class ParentBasedSamplerFactory
{
public:
  // REQUIRES: `root` is not null.
  static std::unique_ptr<Sampler> Create(const std::shared_ptr<Sampler> &root);
  static std::unique_ptr<Sampler> Create(const std::shared_ptr<Sampler> &root,
                                         const std::shared_ptr<Sampler> &remote_parent_sampled,
                                         const std::shared_ptr<Sampler> &remote_parent_not_sampled,
                                         const std::shared_ptr<Sampler> &local_parent_sampled,
                                         const std::shared_ptr<Sampler> &local_parent_not_sampled);
};

// Samples a fraction `ratio` of traces by their randomness, whatever the
// parent decided; keeps the trace state the parent had (less a threshold,
// as above). Description
// "TraceIdRatioBased{<ratio>}".
class TraceIdRatioBasedSamplerFactory
{
public:
  static std::unique_ptr<Sampler> Create(double ratio);
};

// Decides as the trace-id ratio sampler does, and records its threshold in
// the trace state of the spans it samples ("nrvt" entry, `th:` followed by T
// in hexadecimal without trailing zeros, "0" for T = 0), removing it from
// the spans it drops; an `rv` value is kept. Description
// "ProbabilitySampler{<ratio>}".
class ProbabilitySamplerFactory
{
public:
  static std::unique_ptr<Sampler> Create(double ratio);
};
}  // namespace nerivant::inline v1::sdk::trace
