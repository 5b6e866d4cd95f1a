/*
 * The built-in samplers: a fixed decision, a parent-based router, and ratio samplers that compare
 * the trace's 56 bits of randomness with a threshold. ParentBasedSampler sends each call to one of
 * five delegates, chosen by whether the parent is valid, remote and sampled; any delegate left
 * null becomes AlwaysOn for the root and sampled parents and AlwaysOff for unsampled ones.
 * RatioSampler computes its threshold once, at construction, from a ratio the factories have
 * already clamped. Only the probability sampler returns a trace state, adding or removing "th" in
 * the parent's nrvt entry; the others return a null one, so the tracer keeps the parent's.
 */
#include "nerivant/sdk/trace/samplers.h"

#include <string>
#include <utility>

#include "consistent_probability.h"

namespace nerivant::inline v1::sdk::trace
{
namespace
{
using nerivant::common::KeyValueIterable;
using nerivant::trace::SpanContext;
using nerivant::trace::SpanContextKeyValueIterable;
using nerivant::trace::SpanKind;
using nerivant::trace::TraceId;

// Always on or always off: one decision for every span.
class FixedSampler final : public Sampler
{
public:
  // Only a view of `description` is kept, so the text must outlive the sampler; both factories
  // pass string literals.
  FixedSampler(Decision decision, nostd::string_view description)
      : decision_(decision), description_(description)
  {
  }

  SamplingResult ShouldSample(const SpanContext &,
                              TraceId,
                              nostd::string_view,
                              SpanKind,
                              const KeyValueIterable &,
                              const SpanContextKeyValueIterable &) override
  {
    return SamplingResult{decision_, {}, nullptr};
  }
  nostd::string_view GetDescription() const override { return description_; }

private:
  Decision decision_;
  nostd::string_view description_;  // a literal
};

class ParentBasedSampler final : public Sampler
{
public:
  ParentBasedSampler(std::shared_ptr<Sampler> root,
                     std::shared_ptr<Sampler> remote_parent_sampled,
                     std::shared_ptr<Sampler> remote_parent_not_sampled,
                     std::shared_ptr<Sampler> local_parent_sampled,
                     std::shared_ptr<Sampler> local_parent_not_sampled)
      : root_(root ? std::move(root) : std::shared_ptr<Sampler>(AlwaysOnSamplerFactory::Create())),
        remote_parent_sampled_(OrDefault(std::move(remote_parent_sampled), true)),
        remote_parent_not_sampled_(OrDefault(std::move(remote_parent_not_sampled), false)),
        local_parent_sampled_(OrDefault(std::move(local_parent_sampled), true)),
        local_parent_not_sampled_(OrDefault(std::move(local_parent_not_sampled), false)),
        description_("ParentBased{" + std::string(root_->GetDescription()) + "}")
  {
  }

  SamplingResult ShouldSample(const SpanContext &parent_context,
                              TraceId trace_id,
                              nostd::string_view name,
                              SpanKind span_kind,
                              const KeyValueIterable &attributes,
                              const SpanContextKeyValueIterable &links) override
  {
    // An invalid parent (a root span) goes to root_; a valid remote parent that is not sampled,
    // for example, goes to remote_parent_not_sampled_, which defaults to AlwaysOff.
    Sampler *delegate = root_.get();
    if (parent_context.IsValid())
    {
      if (parent_context.IsRemote())
      {
        delegate = parent_context.IsSampled() ? remote_parent_sampled_.get()
                                              : remote_parent_not_sampled_.get();
      }
      else
      {
        delegate = parent_context.IsSampled() ? local_parent_sampled_.get()
                                              : local_parent_not_sampled_.get();
      }
    }
    return delegate->ShouldSample(parent_context, trace_id, name, span_kind, attributes, links);
  }

  nostd::string_view GetDescription() const override { return description_; }

private:
  // Turns a null delegate into AlwaysOn when `sampled` is true and AlwaysOff otherwise.
  static std::shared_ptr<Sampler> OrDefault(std::shared_ptr<Sampler> sampler, bool sampled)
  {
    if (sampler)
    {
      return sampler;
    }
    return sampled ? std::shared_ptr<Sampler>(AlwaysOnSamplerFactory::Create())
                   : std::shared_ptr<Sampler>(AlwaysOffSamplerFactory::Create());
  }

  std::shared_ptr<Sampler> root_;
  std::shared_ptr<Sampler> remote_parent_sampled_;
  std::shared_ptr<Sampler> remote_parent_not_sampled_;
  std::shared_ptr<Sampler> local_parent_sampled_;
  std::shared_ptr<Sampler> local_parent_not_sampled_;
  std::string description_;
};

// The trace-id ratio and probability samplers: one decision, and only the
// probability sampler records it in the trace state.
class RatioSampler final : public Sampler
{
public:
  // REQUIRES: `ratio` in [0, 1] (see detail::ClampRatio).
  RatioSampler(double ratio, nostd::string_view name, bool write_threshold)
      : threshold_(detail::ThresholdOf(ratio)),
        write_threshold_(write_threshold),
        description_(detail::DescribeRatio(name, ratio))
  {
  }

  SamplingResult ShouldSample(const SpanContext &parent_context,
                              TraceId trace_id,
                              nostd::string_view,
                              SpanKind,
                              const KeyValueIterable &,
                              const SpanContextKeyValueIterable &) override
  {
    const auto &parent_state = parent_context.trace_state();
    // Sampled when the randomness is at least the threshold. Ratio 0.25 gives threshold 0.75 *
    // 2^56 = 0xc0000000000000, so the top quarter of the 2^56 values samples; ratio 0 gives
    // kMaxThreshold, which the first test always drops.
    const bool sampled       = threshold_ < detail::kMaxThreshold &&
                         detail::RandomnessOf(trace_id, *parent_state) >= threshold_;
    SamplingResult result{sampled ? Decision::kRecordAndSample : Decision::kDrop, {}, nullptr};
    if (write_threshold_)
    {
      // A sampled span always has threshold_ < kMaxThreshold, which WithThreshold requires; a
      // dropped span loses any "th", since a threshold claims the span was sampled at it.
      result.trace_state = sampled ? detail::WithThreshold(parent_state, threshold_)
                                   : detail::WithoutThreshold(parent_state);
    }
    return result;
  }

  nostd::string_view GetDescription() const override { return description_; }

private:
  // 0 samples every span, kMaxThreshold none.
  std::uint64_t threshold_;
  // True only for ProbabilitySampler.
  bool write_threshold_;
  std::string description_;
};
}  // namespace

std::unique_ptr<Sampler> AlwaysOnSamplerFactory::Create()
{
  return std::make_unique<FixedSampler>(Decision::kRecordAndSample, "AlwaysOnSampler");
}

std::unique_ptr<Sampler> AlwaysOffSamplerFactory::Create()
{
  return std::make_unique<FixedSampler>(Decision::kDrop, "AlwaysOffSampler");
}

// All four parent cases take their defaults from OrDefault.
std::unique_ptr<Sampler> ParentBasedSamplerFactory::Create(const std::shared_ptr<Sampler> &root)
{
  return std::make_unique<ParentBasedSampler>(root, nullptr, nullptr, nullptr, nullptr);
}

std::unique_ptr<Sampler> ParentBasedSamplerFactory::Create(
    const std::shared_ptr<Sampler> &root,
    const std::shared_ptr<Sampler> &remote_parent_sampled,
    const std::shared_ptr<Sampler> &remote_parent_not_sampled,
    const std::shared_ptr<Sampler> &local_parent_sampled,
    const std::shared_ptr<Sampler> &local_parent_not_sampled)
{
  return std::make_unique<ParentBasedSampler>(root, remote_parent_sampled,
                                              remote_parent_not_sampled, local_parent_sampled,
                                              local_parent_not_sampled);
}

std::unique_ptr<Sampler> TraceIdRatioBasedSamplerFactory::Create(double ratio)
{
  constexpr nostd::string_view kName = "TraceIdRatioBased";
  // Clamping comes first because RatioSampler requires [0, 1]: 1.5 becomes 1 and NaN becomes 0,
  // each with a warning, and the description shows the clamped ratio.
  return std::make_unique<RatioSampler>(detail::ClampRatio(ratio, kName), kName, false);
}

std::unique_ptr<Sampler> ProbabilitySamplerFactory::Create(double ratio)
{
  constexpr nostd::string_view kName = "ProbabilitySampler";
  // Same as the trace-id ratio sampler except that the decision is written to the trace state.
  return std::make_unique<RatioSampler>(detail::ClampRatio(ratio, kName), kName, true);
}
}  // namespace nerivant::inline v1::sdk::trace
