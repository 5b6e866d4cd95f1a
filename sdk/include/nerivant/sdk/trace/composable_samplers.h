#pragma once

// Composable samplers and the composite sampler that turns a tree of them
// into one sampling decision.
//
// A composable sampler states an intent (a rejection threshold, see
// SamplingIntent); the composite sampler at the root compares it with the
// trace's randomness R (the `rv` value of the "nrvt" trace-state entry, else
// the low 56 bits of the trace id) and samples when R >= threshold. On a
// sampled span whose threshold is reliable it writes "th:<threshold>" into
// the "nrvt" entry (14 hexadecimal digits without trailing zeros, "0" for
// 0); on every other span it removes "th" (other values of the entry, such
// as `rv`, are kept).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/trace/composable_sampler.h"
#include "nerivant/sdk/trace/sampler.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/span_context_kv_iterable.h"
#include "nerivant/trace/span_kind.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::inline v1::sdk::trace
{
// Intends to sample a fraction `ratio` of traces: threshold
// round((1 - ratio) * 2^56), reliable. Ratio 0 gives the threshold that
// rejects everything. A ratio outside [0, 1] is taken as the nearer bound and
// NaN as 0, with one Warning line. Description
// "ComposableProbabilitySampler{<ratio>}".
class ComposableProbabilitySampler final : public ComposableSampler
{
public:
  explicit ComposableProbabilitySampler(double ratio);

  SamplingIntent GetSamplingIntent(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) override;
  nostd::string_view GetDescription() const override { return description_; }

private:
  std::uint64_t threshold_;
  std::string description_;
};

// Follows the parent: without a valid parent, the intent of `root`; a parent
// whose trace state holds a valid threshold, that threshold (reliable); a
// sampled parent without one, threshold 0 (not reliable: nothing says how
// the parent decided); an unsampled parent, no threshold. Description
// "ComposableParentThresholdSampler{<root's description>}".
class ComposableParentThresholdSampler final : public ComposableSampler
{
public:
  // REQUIRES: `root` is not null.
  explicit ComposableParentThresholdSampler(std::shared_ptr<ComposableSampler> root);

  SamplingIntent GetSamplingIntent(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) override;
  nostd::string_view GetDescription() const override { return description_; }

private:
  std::shared_ptr<ComposableSampler> root_;
  std::string description_;
};

// A condition on a span about to start. Called from any thread.
class SamplingPredicate
{
public:
  virtual ~SamplingPredicate() = default;
  virtual bool Matches(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) const noexcept = 0;
};

// The conditions of one sampling rule; a span matches when every condition
// that is set holds.
//
// Attribute conditions look at the span attribute named `key`, which must
// exist, in its text form: strings as they are, booleans "true" / "false",
// integers in decimal, doubles in their shortest exact decimal form. Arrays
// have no single text form and meet no attribute condition.
struct RuleBasedPredicateOptions
{
  // Met when the text form equals one of `values`.
  struct AttributeValues
  {
    std::string key;
    std::vector<std::string> values;
  };
  // Met when the text form matches an `included` pattern (any text when none
  // is given) and no `excluded` one. Patterns use "*" and "?" as the
  // tracer configurator's name patterns do.
  struct AttributePatterns
  {
    std::string key;
    std::vector<std::string> included;
    std::vector<std::string> excluded;
  };

  std::optional<AttributeValues> attribute_values;
  std::optional<AttributePatterns> attribute_patterns;

  // The parent kinds that match: no valid parent, a remote one, a local
  // one. None set: any parent matches.
  bool parent_none   = false;
  bool parent_remote = false;
  bool parent_local  = false;

  // The span kinds that match. None set: any kind matches.
  bool span_kind_internal = false;
  bool span_kind_server   = false;
  bool span_kind_client   = false;
  bool span_kind_producer = false;
  bool span_kind_consumer = false;
};

// The predicate of a rule of a rule-based sampler.
class RuleBasedPredicate final : public SamplingPredicate
{
public:
  explicit RuleBasedPredicate(RuleBasedPredicateOptions options);

  bool Matches(const nerivant::trace::SpanContext &parent_context,
               nerivant::trace::TraceId trace_id,
               nostd::string_view name,
               nerivant::trace::SpanKind span_kind,
               const nerivant::common::KeyValueIterable &attributes,
               const nerivant::trace::SpanContextKeyValueIterable &links) const noexcept override;

  const RuleBasedPredicateOptions &options() const noexcept { return options_; }

private:
  RuleBasedPredicateOptions options_;
  std::uint8_t parent_mask_;     // bit per parent kind; 0 matches any
  std::uint8_t span_kind_mask_;  // bit per span kind; 0 matches any
};

// One rule: a predicate and the sampler that decides the spans it matches.
struct PredicatedSampler
{
  std::shared_ptr<SamplingPredicate> predicate;
  std::shared_ptr<ComposableSampler> sampler;
};

// Asks the sampler of the first rule, in order, whose predicate matches; a
// span no rule matches is dropped (no threshold). Rules with a null
// predicate or sampler are ignored. Description
// "ComposableRuleBasedSampler{<n> rules}".
class ComposableRuleBasedSampler final : public ComposableSampler
{
public:
  explicit ComposableRuleBasedSampler(std::vector<PredicatedSampler> rules);

  SamplingIntent GetSamplingIntent(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) override;
  nostd::string_view GetDescription() const override { return description_; }

  const std::vector<PredicatedSampler> &rules() const noexcept { return rules_; }

private:
  std::vector<PredicatedSampler> rules_;
  std::string description_;
};

// The sampler at the root of a composable tree (see the top of this file).
// Description "CompositeSampler{<root's description>}".
class CompositeSamplerFactory
{
public:
  // REQUIRES: `root` is not null.
  static std::unique_ptr<Sampler> Create(std::shared_ptr<ComposableSampler> root);
};
}  // namespace nerivant::inline v1::sdk::trace
