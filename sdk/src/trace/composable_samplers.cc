/*
 * Implements composable sampling. Each ComposableSampler returns a SamplingIntent: an optional
 * threshold plus hooks for attributes and trace state. CompositeSampler, the only Sampler here,
 * keeps or drops a span by comparing the trace's randomness with the root intent's threshold. The
 * probability sampler gives a fixed threshold and the parent-threshold sampler reuses the
 * parent's. The rule-based sampler delegates to the first rule whose RuleBasedPredicate matches,
 * reading attributes as text through TextForm and CheckAttribute.
 */
#include "nerivant/sdk/trace/composable_samplers.h"

#include <array>
#include <charconv>
#include <string>
#include <type_traits>
#include <utility>

#include "consistent_probability.h"
#include "nerivant/nostd/variant.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/match_name_pattern.h"

namespace nerivant::inline v1::sdk::trace
{
namespace
{
using nerivant::common::AttributeValue;
using nerivant::common::KeyValueIterable;
using nerivant::trace::SpanContext;
using nerivant::trace::SpanContextKeyValueIterable;
using nerivant::trace::SpanKind;
using nerivant::trace::TraceId;

// Room for the longest text form of a number.
using TextBuffer = std::array<char, 40>;

// The text form of a scalar value, in `buffer` when it has to be made;
// false for arrays.
bool TextForm(const AttributeValue &value, TextBuffer &buffer, nostd::string_view &text) noexcept
{
  return nostd::visit(
      [&](const auto &v) -> bool
      {
        using T = std::decay_t<decltype(v)>;
        // bool is handled before the arithmetic branch; bool is also arithmetic and would
        // otherwise print as 1 or 0.
        if constexpr (std::is_same_v<T, bool>)
        {
          text = v ? "true" : "false";
          return true;
        }
        else if constexpr (std::is_same_v<T, const char *>)
        {
          // A null C string reads as empty instead of being dereferenced.
          text = v != nullptr ? nostd::string_view(v) : nostd::string_view();
          return true;
        }
        else if constexpr (std::is_same_v<T, nostd::string_view>)
        {
          text = v;
          return true;
        }
        else if constexpr (std::is_arithmetic_v<T>)
        {
          // to_chars writes the shortest form that reads back as the same value, such as 42 or
          // 2.5. text then points into buffer, so buffer must outlive text.
          const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
          text              = nostd::string_view(buffer.data(),
                                                 static_cast<std::size_t>(result.ptr - buffer.data()));
          return true;
        }
        else
        {
          return false;
        }
      },
      value);
}

// Calls `check(text)` with the text form of attribute `key`, if it exists and
// has one; returns what `check` returned, false otherwise.
template <class Check>
bool CheckAttribute(const KeyValueIterable &attributes, nostd::string_view key, Check check)
{
  bool result = false;
  attributes.ForEachKeyValue(
      [&](nostd::string_view attribute_key, AttributeValue value)
      {
        // Returning false below ends the iteration, so only the first attribute with this key is
        // checked. A missing key or an array value leaves result false.
        if (attribute_key != key)
        {
          return true;
        }
        TextBuffer buffer;
        nostd::string_view text;
        result = TextForm(value, buffer, text) && check(text);
        return false;
      });
  return result;
}

// An empty pattern list never matches.
bool MatchesAny(const std::vector<std::string> &patterns, nostd::string_view text) noexcept
{
  for (const std::string &pattern : patterns)
  {
    if (sdk::configuration::MatchNamePattern(pattern, text))
    {
      return true;
    }
  }
  return false;
}

// An intent without a threshold, which CompositeSampler drops.
SamplingIntent NoThreshold()
{
  return SamplingIntent{};
}

// "<name>{<inner's description>}"
std::string DescribeAround(nostd::string_view name, const ComposableSampler *inner)
{
  std::string text(name);
  text += '{';
  text += inner != nullptr ? inner->GetDescription() : nostd::string_view("null");
  text += '}';
  return text;
}

class CompositeSampler final : public Sampler
{
public:
  explicit CompositeSampler(std::shared_ptr<ComposableSampler> root)
      : root_(std::move(root)), description_(DescribeAround("CompositeSampler", root_.get()))
  {
    if (!root_)
    {
      NRVT_LOG_ERROR("CompositeSampler without a composable sampler drops every span");
    }
  }

  SamplingResult ShouldSample(const SpanContext &parent_context,
                              TraceId trace_id,
                              nostd::string_view name,
                              SpanKind span_kind,
                              const KeyValueIterable &attributes,
                              const SpanContextKeyValueIterable &links) override
  {
    const SamplingIntent intent = root_ ? root_->GetSamplingIntent(parent_context, trace_id, name,
                                                                   span_kind, attributes, links)
                                        : NoThreshold();
    const auto &parent_state    = parent_context.trace_state();
    // A span is kept only when the intent has a threshold, that threshold is below kMaxThreshold,
    // and the trace's randomness is at least the threshold. A threshold at or above kMaxThreshold
    // drops every span.
    const bool sampled = intent.has_threshold && intent.threshold < detail::kMaxThreshold &&
                         detail::RandomnessOf(trace_id, *parent_state) >= intent.threshold;
    SamplingResult result{sampled ? Decision::kRecordAndSample : Decision::kDrop, {}, nullptr};
    if (!sampled)
    {
      // A dropped span passes on the parent's trace state with any threshold removed, and neither
      // hook runs.
      result.trace_state = detail::WithoutThreshold(parent_state);
      return result;
    }
    if (intent.add_attributes)
    {
      intent.add_attributes(result.attributes);
    }
    nostd::shared_ptr<nerivant::trace::TraceState> state =
        intent.update_trace_state ? intent.update_trace_state(parent_state) : parent_state;
    // Both the parent state and the hook's result may be null; the default state takes their
    // place, so the threshold is always written into a real state.
    if (!state)
    {
      state = nerivant::trace::TraceState::GetDefault();
    }
    // Only a reliable threshold is written; otherwise any threshold already in the state is
    // removed.
    result.trace_state = intent.threshold_reliable ? detail::WithThreshold(state, intent.threshold)
                                                   : detail::WithoutThreshold(state);
    return result;
  }

  nostd::string_view GetDescription() const override { return description_; }

private:
  // Must stay declared before description_, whose initializer reads root_.
  std::shared_ptr<ComposableSampler> root_;
  std::string description_;
};
}  // namespace

// Clamping, threshold and description are computed once here, so GetSamplingIntent only copies
// threshold_.
ComposableProbabilitySampler::ComposableProbabilitySampler(double ratio)
{
  constexpr nostd::string_view kName = "ComposableProbabilitySampler";
  const double clamped               = detail::ClampRatio(ratio, kName);
  threshold_                         = detail::ThresholdOf(clamped);
  description_                       = detail::DescribeRatio(kName, clamped);
}

SamplingIntent ComposableProbabilitySampler::GetSamplingIntent(const SpanContext &,
                                                               TraceId,
                                                               nostd::string_view,
                                                               SpanKind,
                                                               const KeyValueIterable &,
                                                               const SpanContextKeyValueIterable &)
{
  // Every span gets the same threshold, so the decision depends only on the trace's randomness.
  SamplingIntent intent;
  intent.threshold          = threshold_;
  intent.has_threshold      = true;
  intent.threshold_reliable = true;
  return intent;
}

ComposableParentThresholdSampler::ComposableParentThresholdSampler(
    std::shared_ptr<ComposableSampler> root)
    : root_(std::move(root)),
      description_(DescribeAround("ComposableParentThresholdSampler", root_.get()))
{
}

SamplingIntent ComposableParentThresholdSampler::GetSamplingIntent(
    const SpanContext &parent_context,
    TraceId trace_id,
    nostd::string_view name,
    SpanKind span_kind,
    const KeyValueIterable &attributes,
    const SpanContextKeyValueIterable &links)
{
  // A root span has no parent threshold to reuse, so root_ decides. Without root_, the span gets
  // no threshold and is dropped.
  if (!parent_context.IsValid())
  {
    return root_ ? root_->GetSamplingIntent(parent_context, trace_id, name, span_kind, attributes,
                                            links)
                 : NoThreshold();
  }
  SamplingIntent intent;
  if (!parent_context.IsSampled())
  {
    return intent;  // whatever threshold it carries, the parent was not sampled
  }
  // A sampled parent always yields a threshold: the one in its trace state when it can be read,
  // else 0. The 0 is left unreliable, so CompositeSampler removes it from the child's state
  // instead of writing it.
  std::uint64_t threshold = 0;
  intent.has_threshold    = true;
  if (detail::ReadThreshold(*parent_context.trace_state(), threshold))
  {
    intent.threshold          = threshold;
    intent.threshold_reliable = true;
  }
  return intent;
}

// Each option becomes one bit. Parent none, remote and local are 1, 2 and 4, and each span kind is
// 1 shifted by its enum value. With parent_remote and parent_local set, the parent mask is 6.
RuleBasedPredicate::RuleBasedPredicate(RuleBasedPredicateOptions options)
    : options_(std::move(options)),
      parent_mask_(static_cast<std::uint8_t>((options_.parent_none ? 1 : 0) |
                                             (options_.parent_remote ? 2 : 0) |
                                             (options_.parent_local ? 4 : 0))),
      span_kind_mask_(static_cast<std::uint8_t>(
          (options_.span_kind_internal ? 1 << static_cast<int>(SpanKind::kInternal) : 0) |
          (options_.span_kind_server ? 1 << static_cast<int>(SpanKind::kServer) : 0) |
          (options_.span_kind_client ? 1 << static_cast<int>(SpanKind::kClient) : 0) |
          (options_.span_kind_producer ? 1 << static_cast<int>(SpanKind::kProducer) : 0) |
          (options_.span_kind_consumer ? 1 << static_cast<int>(SpanKind::kConsumer) : 0)))
{
}

bool RuleBasedPredicate::Matches(const SpanContext &parent_context,
                                 TraceId,
                                 nostd::string_view,
                                 SpanKind span_kind,
                                 const KeyValueIterable &attributes,
                                 const SpanContextKeyValueIterable &) const noexcept
{
  // A zero mask imposes no constraint. Otherwise a span with an invalid parent needs bit 1, so the
  // mask 6 rejects it.
  if (parent_mask_ != 0)
  {
    const std::uint8_t parent_bit = !parent_context.IsValid()   ? 1
                                    : parent_context.IsRemote() ? 2
                                                                : 4;
    if ((parent_mask_ & parent_bit) == 0)
    {
      return false;
    }
  }
  if (span_kind_mask_ != 0 && (span_kind_mask_ & (1 << static_cast<int>(span_kind))) == 0)
  {
    return false;
  }
  // Each attribute condition is optional; when it is present, a missing attribute fails it.
  if (const auto &condition = options_.attribute_values; condition)
  {
    const bool met = CheckAttribute(attributes, condition->key,
                                    [&](nostd::string_view text)
                                    {
                                      // The comparison is exact on the text form, so an integer
                                      // attribute 42 matches "42" but not "042".
                                      for (const std::string &value : condition->values)
                                      {
                                        if (value == text)
                                        {
                                          return true;
                                        }
                                      }
                                      return false;
                                    });
    if (!met)
    {
      return false;
    }
  }
  if (const auto &condition = options_.attribute_patterns; condition)
  {
    const bool met = CheckAttribute(
        attributes, condition->key,
        [&](nostd::string_view text)
        {
          // An empty include list admits every value. A value matching both lists is rejected,
          // because exclusion wins.
          return (condition->included.empty() || MatchesAny(condition->included, text)) &&
                 !MatchesAny(condition->excluded, text);
        });
    if (!met)
    {
      return false;
    }
  }
  return true;
}

// Rules without a predicate or a sampler are discarded, so GetSamplingIntent dereferences both
// without checks. The description counts only the rules kept.
ComposableRuleBasedSampler::ComposableRuleBasedSampler(std::vector<PredicatedSampler> rules)
{
  rules_.reserve(rules.size());
  for (PredicatedSampler &rule : rules)
  {
    if (rule.predicate && rule.sampler)
    {
      rules_.push_back(std::move(rule));
    }
  }
  description_ = "ComposableRuleBasedSampler{" + std::to_string(rules_.size()) + " rules}";
}

SamplingIntent ComposableRuleBasedSampler::GetSamplingIntent(
    const SpanContext &parent_context,
    TraceId trace_id,
    nostd::string_view name,
    SpanKind span_kind,
    const KeyValueIterable &attributes,
    const SpanContextKeyValueIterable &links)
{
  // Only the first matching rule decides, so rule order matters.
  for (const PredicatedSampler &rule : rules_)
  {
    if (rule.predicate->Matches(parent_context, trace_id, name, span_kind, attributes, links))
    {
      return rule.sampler->GetSamplingIntent(parent_context, trace_id, name, span_kind, attributes,
                                             links);
    }
  }
  // When no rule matches, the span gets no threshold and CompositeSampler drops it.
  return NoThreshold();
}

std::unique_ptr<Sampler> CompositeSamplerFactory::Create(std::shared_ptr<ComposableSampler> root)
{
  return std::make_unique<CompositeSampler>(std::move(root));
}
}  // namespace nerivant::inline v1::sdk::trace
