// The standard, composable and composite samplers: decisions, consistent
// probability sampling, the "nrvt" trace-state entry and rule predicates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../configuration/log_capture.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/sdk/trace/composable_samplers.h"
#include "nerivant/sdk/trace/samplers.h"
#include "nerivant/trace/span_context_kv_iterable_view.h"
#include "trace_test_helpers.h"

namespace
{
namespace sdk_trace = nerivant::sdk::trace;
namespace trace     = nerivant::trace;
namespace nostd     = nerivant::nostd;
using nerivant::common::AttributeValue;
using nerivant::sdk::configuration::testing::LogCapture;
using sdk_trace::Decision;
using sdk_trace::testing::TraceIdWithRandomness;

using Attributes = std::vector<std::pair<std::string, AttributeValue>>;
using NoLinks    = std::vector<std::pair<trace::SpanContext, Attributes>>;

// The inputs of one ShouldSample call; a default-constructed parent is the root case the tests use
// for "no parent", and the kind defaults to kInternal.
struct Call
{
  trace::SpanContext parent;
  Attributes attributes;
  trace::SpanKind kind = trace::SpanKind::kInternal;
};

// Wraps the attribute vector and an empty link list in the iterable views the Sampler interface
// takes, with the span name fixed as "span". The views refer to call.attributes and the local
// links, which outlive the ShouldSample call.
sdk_trace::SamplingResult Sample(sdk_trace::Sampler &sampler,
                                 trace::TraceId trace_id,
                                 const Call &call = {})
{
  const nerivant::common::KeyValueIterableView<Attributes> attributes(call.attributes);
  const NoLinks links;
  const trace::SpanContextKeyValueIterableView<NoLinks> link_view(links);
  return sampler.ShouldSample(call.parent, trace_id, "span", call.kind, attributes, link_view);
}

// Builds a parent context with a fixed trace id and span id; sampled sets trace flag 1, and
// trace_state is parsed as a header so rows can write entries such as "nrvt=th:c".
trace::SpanContext Parent(bool sampled, bool remote, const std::string &trace_state = "")
{
  const std::uint8_t span_id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  return trace::SpanContext(TraceIdWithRandomness(0x12345), trace::SpanId(span_id),
                            trace::TraceFlags(sampled ? 1 : 0), remote,
                            trace::TraceState::FromHeader(trace_state));
}

// Prints "<parent's>" when the result carries no trace state of its own, so a null state never
// compares equal to an empty header "".
std::string Header(const sdk_trace::SamplingResult &result)
{
  return result.trace_state ? result.trace_state->ToHeader() : "<parent's>";
}

// Random trace ids from a fixed seed: the statistics below are deterministic.
std::vector<trace::TraceId> RandomTraceIds(std::size_t count)
{
  // A fixed seed keeps the ids, and so every sampled fraction, identical from run to run.
  std::mt19937_64 random(20240611);
  std::vector<trace::TraceId> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
  {
    // Shifting right by 8 keeps 56 bits, the randomness range the threshold tests use, whose
    // largest value is 2^56 − 1.
    ids.push_back(TraceIdWithRandomness(random() >> 8, random() | 1));
  }
  return ids;
}

// A composable sampler with a fixed intent.
class FixedIntent final : public sdk_trace::ComposableSampler
{
public:
  // Returns the stored intent whatever the span, so a test decides exactly what the composite
  // sampler receives.
  explicit FixedIntent(sdk_trace::SamplingIntent intent) : intent_(std::move(intent)) {}
  sdk_trace::SamplingIntent GetSamplingIntent(const trace::SpanContext &,
                                              trace::TraceId,
                                              nostd::string_view,
                                              trace::SpanKind,
                                              const nerivant::common::KeyValueIterable &,
                                              const trace::SpanContextKeyValueIterable &) override
  {
    return intent_;
  }
  nostd::string_view GetDescription() const override { return "FixedIntent"; }

private:
  sdk_trace::SamplingIntent intent_;
};

// An intent with its threshold left at the default value and marked reliable; the rule-based tests
// expect it to sample trace ids with randomness 9.
std::shared_ptr<sdk_trace::ComposableSampler> SampleAll()
{
  sdk_trace::SamplingIntent intent;
  intent.has_threshold      = true;
  intent.threshold_reliable = true;
  return std::make_shared<FixedIntent>(intent);
}
}  // namespace

TEST(SamplersTest, Descriptions)
{
  const std::shared_ptr<sdk_trace::Sampler> on = sdk_trace::AlwaysOnSamplerFactory::Create();
  // Ratios print in shortest form, such as 0.25 or 1, and wrappers embed their delegate's
  // description. The rule-based sampler has two entries, one with a null predicate, and the
  // expected text counts "1 rules".
  const std::pair<std::unique_ptr<sdk_trace::Sampler>, std::string> cases[] = {
      {sdk_trace::AlwaysOnSamplerFactory::Create(), "AlwaysOnSampler"},
      {sdk_trace::AlwaysOffSamplerFactory::Create(), "AlwaysOffSampler"},
      {sdk_trace::TraceIdRatioBasedSamplerFactory::Create(0.25), "TraceIdRatioBased{0.25}"},
      {sdk_trace::ProbabilitySamplerFactory::Create(0.1), "ProbabilitySampler{0.1}"},
      {sdk_trace::ParentBasedSamplerFactory::Create(std::shared_ptr<sdk_trace::Sampler>(
           sdk_trace::TraceIdRatioBasedSamplerFactory::Create(1))),
       "ParentBased{TraceIdRatioBased{1}}"},
      {sdk_trace::CompositeSamplerFactory::Create(
           std::make_shared<sdk_trace::ComposableRuleBasedSampler>(
               std::vector<sdk_trace::PredicatedSampler>{
                   {std::make_shared<sdk_trace::RuleBasedPredicate>(
                        sdk_trace::RuleBasedPredicateOptions{}),
                    std::make_shared<sdk_trace::ComposableParentThresholdSampler>(
                        std::make_shared<sdk_trace::ComposableProbabilitySampler>(0.05))},
                   {nullptr, SampleAll()}})),
       "CompositeSampler{ComposableRuleBasedSampler{1 rules}}"},
  };
  for (const auto &[sampler, description] : cases)
  {
    EXPECT_EQ(sampler->GetDescription(), description);
  }
  // Built directly rather than through a factory; its description nests the delegate's.
  EXPECT_EQ(sdk_trace::ComposableParentThresholdSampler(
                std::make_shared<sdk_trace::ComposableProbabilitySampler>(0.05))
                .GetDescription(),
            "ComposableParentThresholdSampler{ComposableProbabilitySampler{0.05}}");
}

// Out-of-range ratios: 1.5 and +infinity clamp to 1, while -0.2 and NaN clamp to 0.
TEST(SamplersTest, RatioOutsideZeroToOneIsClampedWithOneWarning)
{
  const struct
  {
    double ratio;
    std::string description;
  } cases[] = {
      {1.5, "TraceIdRatioBased{1}"},
      {-0.2, "TraceIdRatioBased{0}"},
      {std::nan(""), "TraceIdRatioBased{0}"},
      {std::numeric_limits<double>::infinity(), "TraceIdRatioBased{1}"},
  };
  for (const auto &c : cases)
  {
    // A fresh capture per row, so each creation is expected to log exactly one warning.
    LogCapture log;
    const auto sampler = sdk_trace::TraceIdRatioBasedSamplerFactory::Create(c.ratio);
    EXPECT_EQ(sampler->GetDescription(), c.description);
    EXPECT_EQ(log.Lines(LogCapture::LogLevel::Warning).size(), 1u) << c.description;
  }
  // One capture spans the next two creations, which warn once each; then an in-range ratio must
  // add no further line.
  LogCapture log;
  EXPECT_EQ(sdk_trace::ProbabilitySamplerFactory::Create(2)->GetDescription(),
            "ProbabilitySampler{1}");
  EXPECT_EQ(sdk_trace::ComposableProbabilitySampler(-1).GetDescription(),
            "ComposableProbabilitySampler{0}");
  EXPECT_EQ(log.Lines(LogCapture::LogLevel::Warning).size(), 2u);
  EXPECT_TRUE(sdk_trace::TraceIdRatioBasedSamplerFactory::Create(0.5) != nullptr);
  EXPECT_EQ(log.Lines(LogCapture::LogLevel::Warning).size(), 2u);  // in range: no line
}

// Over many random trace ids the sampled fraction is the ratio (a tolerance
// of about six standard deviations: the ids are fixed, so this never
// flakes), both ratio samplers decide alike, and a trace sampled at one
// ratio is sampled at every larger one.
TEST(SamplersTest, RatioStatisticsAndConsistency)
{
  // At ratio 0.5, 40000 ids give a standard deviation of sqrt(0.5 × 0.5 / 40000) = 0.0025 in the
  // fraction, so the 0.015 tolerance below is six of them.
  const auto ids                   = RandomTraceIds(40000);
  const std::vector<double> ratios = {0.0, 0.01, 0.1, 0.5, 0.9, 1.0};
  std::vector<std::vector<bool>> by_ratio;
  for (double ratio : ratios)
  {
    const auto id_ratio    = sdk_trace::TraceIdRatioBasedSamplerFactory::Create(ratio);
    const auto probability = sdk_trace::ProbabilitySamplerFactory::Create(ratio);
    std::vector<bool> decisions;
    std::size_t sampled = 0;
    for (const auto &id : ids)
    {
      const bool decision = Sample(*id_ratio, id).IsSampled();
      // The two ratio samplers must agree id by id, not only in their counts.
      ASSERT_EQ(decision, Sample(*probability, id).IsSampled()) << ratio;
      decisions.push_back(decision);
      sampled += decision ? 1 : 0;
    }
    const double fraction = static_cast<double>(sampled) / static_cast<double>(ids.size());
    EXPECT_NEAR(fraction, ratio, 0.015) << ratio;
    by_ratio.push_back(std::move(decisions));
  }
  // Ratio 0 samples no id, and ratio 1 samples every id.
  EXPECT_EQ(std::count(by_ratio.front().begin(), by_ratio.front().end(), true), 0);
  EXPECT_EQ(std::count(by_ratio.back().begin(), by_ratio.back().end(), false), 0);
  // Checking each adjacent pair of ratios is enough because the implication chains: an id sampled
  // at 0.01 is then sampled at every larger ratio in the list.
  for (std::size_t r = 1; r < ratios.size(); ++r)
  {
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
      ASSERT_TRUE(!by_ratio[r - 1][i] || by_ratio[r][i])
          << "sampled at " << ratios[r - 1] << " but not at " << ratios[r];
    }
  }
}

// The threshold boundary: R >= T samples, R = T - 1 does not; the extreme
// randomness values with ratios 0 and 1.
TEST(SamplersTest, ThresholdBoundary)
{
  // A trace is sampled when its 56-bit randomness R reaches T = (1 − ratio) × 2^56; for 0.5 that
  // is 2^55.
  const std::uint64_t half = std::uint64_t{1} << 55;  // threshold of ratio 0.5
  const auto sampler       = sdk_trace::TraceIdRatioBasedSamplerFactory::Create(0.5);
  EXPECT_TRUE(Sample(*sampler, TraceIdWithRandomness(half)).IsSampled());
  EXPECT_FALSE(Sample(*sampler, TraceIdWithRandomness(half - 1)).IsSampled());
  // At ratio 0, T is 2^56, above every 56-bit value, so even the maximum is dropped. At ratio 1, T
  // is 0, so randomness 0 samples. At 2^-55, T = 2^56 − 2, which the maximum still reaches.
  const std::uint64_t max_randomness = (std::uint64_t{1} << 56) - 1;
  EXPECT_FALSE(Sample(*sdk_trace::TraceIdRatioBasedSamplerFactory::Create(0),
                      TraceIdWithRandomness(max_randomness))
                   .IsSampled());
  EXPECT_TRUE(
      Sample(*sdk_trace::TraceIdRatioBasedSamplerFactory::Create(1), TraceIdWithRandomness(0))
          .IsSampled());
  // A ratio far below 2^-56 still gives a threshold below 2^56.
  EXPECT_TRUE(Sample(*sdk_trace::TraceIdRatioBasedSamplerFactory::Create(std::ldexp(1.0, -55)),
                     TraceIdWithRandomness(max_randomness))
                  .IsSampled());
}

// The probability sampler writes its threshold on the spans it samples,
// removes it from those it drops, keeps `rv` and every other entry, and
// takes its randomness from `rv` when the parent carries one. The trace-id
// ratio sampler leaves the trace state alone.
TEST(SamplersTest, ProbabilityTraceState)
{
  // high is the 0.5 threshold, so it samples at 0.5; low, 1, is below the threshold of every ratio
  // under 1.
  const std::uint64_t high = std::uint64_t{1} << 55;
  const std::uint64_t low  = 1;
  // The th value is the threshold in 14 hex digits with trailing zeros dropped. 2^55 is
  // 80000000000000, written th:8, and 3 × 2^54 for ratio 0.25 is th:c. For 0.3, 0.7 × 2^56 is
  // b3333333333333.3 in hex, and the row expects it rounded up to b3333333333334.
  const struct
  {
    double ratio;
    std::uint64_t randomness;
    std::string parent_state;
    bool sampled;
    std::string state;
  } cases[] = {
      {0.5, high, "", true, "nrvt=th:8"},
      {0.25, (std::uint64_t{3} << 54), "", true, "nrvt=th:c"},
      {1.0, low, "", true, "nrvt=th:0"},
      {0.3, (std::uint64_t{1} << 56) - 1, "", true, "nrvt=th:b3333333333334"},
      {0.5, low, "", false, ""},
      {0.5, low, "nrvt=th:0;rv:ffffffffffffff,other=x", true,
       "nrvt=th:8;rv:ffffffffffffff,other=x"},
      {0.5, high, "other=x,nrvt=rv:00000000000001;th:0", false, "nrvt=rv:00000000000001,other=x"},
      {0.5, low, "nrvt=th:0", false, ""},
      {0.5, high, "nrvt=rv:zz;th:1", true, "nrvt=th:8;rv:zz"},  // invalid rv: trace id decides
  };
  // The rv rows take randomness from the parent's rv entry. rv:ffffffffffffff samples at 0.5
  // though the trace id gives 1, and rv:00000000000001 drops though the trace id gives 2^55. In
  // that row the nrvt entry is expected to move to the front of the header.
  for (const auto &c : cases)
  {
    const auto sampler = sdk_trace::ProbabilitySamplerFactory::Create(c.ratio);
    Call call;
    // Rows without a parent state stay roots; the others get a sampled remote parent carrying that
    // state.
    if (!c.parent_state.empty())
    {
      call.parent = Parent(true, true, c.parent_state);
    }
    const auto result = Sample(*sampler, TraceIdWithRandomness(c.randomness), call);
    EXPECT_EQ(result.IsSampled(), c.sampled) << c.parent_state;
    EXPECT_EQ(Header(result), c.state) << c.parent_state;

    // The same rows, rv ones included, expect the trace-id ratio sampler to reach the same
    // decision with no trace state, although for the rv rows the trace id alone would decide the
    // other way.
    const auto id_ratio = sdk_trace::TraceIdRatioBasedSamplerFactory::Create(c.ratio);
    const auto plain    = Sample(*id_ratio, TraceIdWithRandomness(c.randomness), call);
    EXPECT_EQ(plain.IsSampled(), c.sampled);
    EXPECT_EQ(plain.trace_state, nullptr);
  }
}

TEST(SamplersTest, ParentBasedAsksTheDelegateOfTheParentsCase)
{
  // Each delegate is identified by its decision and its trace state.
  struct Marking final : sdk_trace::Sampler
  {
    explicit Marking(std::string mark) : mark(std::move(mark)) {}
    sdk_trace::SamplingResult ShouldSample(const trace::SpanContext &,
                                           trace::TraceId,
                                           nostd::string_view,
                                           trace::SpanKind,
                                           const nerivant::common::KeyValueIterable &,
                                           const trace::SpanContextKeyValueIterable &) override
    {
      // Every delegate answers kRecordOnly with the trace state "who=<mark>", so the header names
      // which delegate the parent-based sampler asked.
      return {Decision::kRecordOnly, {}, trace::TraceState::GetDefault()->Set("who", mark)};
    }
    nostd::string_view GetDescription() const override { return mark; }
    std::string mark;
  };
  // Delegates in order: root, remote sampled, remote not sampled, local sampled, local not
  // sampled.
  const auto sampler = sdk_trace::ParentBasedSamplerFactory::Create(
      std::make_shared<Marking>("root"), std::make_shared<Marking>("rs"),
      std::make_shared<Marking>("rn"), std::make_shared<Marking>("ls"),
      std::make_shared<Marking>("ln"));
  // A default SpanContext is the root case; Parent(sampled, remote) covers the other four.
  const std::pair<trace::SpanContext, std::string> cases[] = {
      {trace::SpanContext(), "who=root"}, {Parent(true, true), "who=rs"},
      {Parent(false, true), "who=rn"},    {Parent(true, false), "who=ls"},
      {Parent(false, false), "who=ln"},
  };
  for (const auto &[parent, expected] : cases)
  {
    Call call;
    call.parent = parent;
    // The randomness is irrelevant here because the delegates ignore the trace id.
    EXPECT_EQ(Header(Sample(*sampler, TraceIdWithRandomness(7), call)), expected);
  }

  // Null delegates: always on for sampled parents, always off for the others.
  const auto defaults = sdk_trace::ParentBasedSamplerFactory::Create(
      std::shared_ptr<sdk_trace::Sampler>(sdk_trace::AlwaysOffSamplerFactory::Create()));
  // Only the root delegate is given, AlwaysOff, so the root row expects no sampling.
  const std::pair<trace::SpanContext, bool> default_cases[] = {
      {trace::SpanContext(), false}, {Parent(true, true), true},    {Parent(false, true), false},
      {Parent(true, false), true},   {Parent(false, false), false},
  };
  for (const auto &[parent, sampled] : default_cases)
  {
    Call call;
    call.parent = parent;
    EXPECT_EQ(Sample(*defaults, TraceIdWithRandomness(7), call).IsSampled(), sampled);
  }
}

// The composite sampler over a parent threshold: each parent case gives its
// intent, and the trace state says what was decided.
TEST(SamplersTest, CompositeParentThreshold)
{
  // Roots fall through to the 0.5 probability sampler; sampled parents carrying a threshold are
  // judged by that threshold.
  const auto sampler = sdk_trace::CompositeSamplerFactory::Create(
      std::make_shared<sdk_trace::ComposableParentThresholdSampler>(
          std::make_shared<sdk_trace::ComposableProbabilitySampler>(0.5)));
  const std::uint64_t high = std::uint64_t{1} << 55;
  // For th:c, T = 3 × 2^54: randomness 0xd << 52 = 3.25 × 2^54 reaches it, and 2^55 = 2 × 2^54
  // does not. A sampled parent without a threshold is sampled even at randomness 0 and keeps its
  // state. An invalid threshold still samples, but its nrvt entry is expected gone. Unsampled
  // parents drop whatever their state.
  const struct
  {
    const char *name;
    trace::SpanContext parent;
    std::uint64_t randomness;
    bool sampled;
    std::string state;
  } cases[] = {
      {"root, randomness above 0.5", trace::SpanContext(), high, true, "nrvt=th:8"},
      {"root, randomness below", trace::SpanContext(), high - 1, false, ""},
      {"parent threshold c, R above", Parent(true, true, "nrvt=th:c"), std::uint64_t{0xd} << 52,
       true, "nrvt=th:c"},
      {"parent threshold c, R below", Parent(true, true, "nrvt=th:c"), high, false, ""},
      {"sampled parent without threshold", Parent(true, false, "other=1"), 0, true, "other=1"},
      {"sampled parent, invalid threshold", Parent(true, false, "nrvt=th:XYZ"), 0, true, ""},
      {"unsampled parent", Parent(false, true), high, false, ""},
      {"unsampled parent with a threshold", Parent(false, true, "nrvt=th:0"), high, false, ""},
  };
  for (const auto &c : cases)
  {
    Call call;
    call.parent       = c.parent;
    const auto result = Sample(*sampler, TraceIdWithRandomness(c.randomness), call);
    EXPECT_EQ(result.IsSampled(), c.sampled) << c.name;
    EXPECT_EQ(Header(result), c.state) << c.name;
  }
}

TEST(SamplersTest, CompositeAppliesTheIntentsCallbacksOnSampledSpansOnly)
{
  sdk_trace::SamplingIntent intent;
  intent.has_threshold  = true;
  // Both callbacks are expected to run on a sampled result: the attribute shows in
  // result.attributes and the trace-state entry in the header.
  intent.add_attributes = [](nerivant::sdk::common::AttributeMap &attributes)
  { attributes.SetAttribute("added", true); };
  intent.update_trace_state = [](const nostd::shared_ptr<trace::TraceState> &state)
  { return state->Set("mine", "1"); };
  const auto sampled =
      sdk_trace::CompositeSamplerFactory::Create(std::make_shared<FixedIntent>(intent));
  // With the threshold left at its default, randomness 5 is expected to sample.
  const auto result = Sample(*sampled, TraceIdWithRandomness(5));
  ASSERT_TRUE(result.IsSampled());
  EXPECT_EQ(result.attributes.count("added"), 1u);
  EXPECT_EQ(Header(result), "mine=1");  // not reliable: no threshold written

  // kMaxThreshold against the maximum randomness drops the span, and the attribute callback is
  // then expected not to run.
  intent.threshold = sdk_trace::SamplingIntent::kMaxThreshold;
  const auto dropped =
      sdk_trace::CompositeSamplerFactory::Create(std::make_shared<FixedIntent>(intent));
  const auto none = Sample(*dropped, TraceIdWithRandomness((std::uint64_t{1} << 56) - 1));
  EXPECT_FALSE(none.IsSampled());
  EXPECT_TRUE(none.attributes.empty());
}

// One rule's predicate against spans: each condition alone, then together.
TEST(SamplersTest, RuleBasedPredicate)
{
  using Options = sdk_trace::RuleBasedPredicateOptions;
  // Builds options from the defaults plus one change, so each named set differs from the "no
  // condition" case only in the fields its lambda sets.
  auto with     = [](auto change)
  {
    Options options;
    change(options);
    return options;
  };
  const Options values = with(
      [](Options &o) {
        // A key with its accepted values compared as text, so the integer 200 matches "200", while
        // an array, having no text form, matches nothing.
        o.attribute_values = {"http.route", {"/healthz", "200"}};
      });
  const Options patterns = with(
      [](Options &o) {
        // A key, its include patterns and its exclude patterns. "sandbox.payments.example.com"
        // fits both lists and the row expects no match, so exclusion wins.
        o.attribute_patterns = {"server.address", {"*.payments.example.com"}, {"sandbox.*"}};
      });
  const Options excluded_only = with(
      [](Options &o) {
        // With no include pattern, any value passes unless an exclude pattern fits.
        o.attribute_patterns = {"k", {}, {"bad*"}};
      });
  const Options remote_or_local = with(
      [](Options &o)
      {
        // Setting both parent flags accepts either kind of parent but not a root.
        o.parent_remote = true;
        o.parent_local  = true;
      });
  const Options root_only   = with([](Options &o) { o.parent_none = true; });
  const Options server_only = with([](Options &o) { o.span_kind_server = true; });
  // Conditions of different kinds combine so that all must hold, as the last two rows show with
  // only the span kind changed.
  const Options all_of      = with(
      [](Options &o)
      {
        o.attribute_values = {"code", {"500"}};
        o.span_kind_client = true;
        o.parent_none      = true;
      });

  // Stored as int64, so the comparison goes through its text form "500".
  const std::int64_t code_500       = 500;
  const nostd::string_view routes[] = {"/healthz"};
  const struct
  {
    const char *name;
    Options options;
    Call call;
    bool matches;
  } cases[] = {
      {"no condition matches anything",
       Options{},
       {Parent(true, true), {}, trace::SpanKind::kClient},
       true},
      {"value equal", values, {{}, {{"http.route", "/healthz"}}}, true},
      {"value differs", values, {{}, {{"http.route", "/api"}}}, false},
      {"attribute missing", values, {{}, {{"other", "/healthz"}}}, false},
      {"integer in text form", values, {{}, {{"http.route", std::int64_t{200}}}}, true},
      {"array has no text form",
       values,
       {{}, {{"http.route", nostd::span<const nostd::string_view>(routes)}}},
       false},
      {"pattern included", patterns, {{}, {{"server.address", "api.payments.example.com"}}}, true},
      {"pattern excluded",
       patterns,
       {{}, {{"server.address", "sandbox.payments.example.com"}}},
       false},
      {"pattern not included", patterns, {{}, {{"server.address", "example.com"}}}, false},
      {"no included pattern: any text", excluded_only, {{}, {{"k", "good"}}}, true},
      {"no included pattern, excluded", excluded_only, {{}, {{"k", "bad1"}}}, false},
      {"boolean text form",
       with(
           [](Options &o) {
             o.attribute_values = {"b", {"true"}};
           }),
       {{}, {{"b", true}}},
       true},
      {"double text form",
       with(
           [](Options &o) {
             o.attribute_values = {"d", {"0.5"}};
           }),
       {{}, {{"d", 0.5}}},
       true},
      {"remote parent", remote_or_local, {Parent(false, true), {}}, true},
      {"local parent", remote_or_local, {Parent(true, false), {}}, true},
      {"no parent", remote_or_local, {}, false},
      {"root only, root", root_only, {}, true},
      {"root only, child", root_only, {Parent(true, false), {}}, false},
      {"server kind", server_only, {{}, {}, trace::SpanKind::kServer}, true},
      {"client kind", server_only, {{}, {}, trace::SpanKind::kClient}, false},
      {"all conditions hold", all_of, {{}, {{"code", code_500}}, trace::SpanKind::kClient}, true},
      {"one condition fails", all_of, {{}, {{"code", code_500}}, trace::SpanKind::kServer}, false},
  };
  for (const auto &c : cases)
  {
    // Matches is called directly, without a sampler, with a fresh predicate per row.
    const sdk_trace::RuleBasedPredicate predicate(c.options);
    const nerivant::common::KeyValueIterableView<Attributes> attributes(c.call.attributes);
    const NoLinks links;
    EXPECT_EQ(predicate.Matches(c.call.parent, TraceIdWithRandomness(1), "span", c.call.kind,
                                attributes, trace::SpanContextKeyValueIterableView<NoLinks>(links)),
              c.matches)
        << c.name;
  }
}

// The first rule that matches decides; no match drops.
TEST(SamplersTest, RuleBasedFirstMatchDecides)
{
  // Both of the first two rules match servers; the first, at probability 0, decides and the second
  // is never reached, so servers drop. Clients reach the third rule and sample, and internal spans
  // match no rule.
  sdk_trace::RuleBasedPredicateOptions servers;
  servers.span_kind_server = true;
  sdk_trace::RuleBasedPredicateOptions clients;
  clients.span_kind_client = true;
  const auto drop_all      = std::make_shared<sdk_trace::ComposableProbabilitySampler>(0);
  const auto sampler       = sdk_trace::CompositeSamplerFactory::Create(
            std::make_shared<sdk_trace::ComposableRuleBasedSampler>(
          std::vector<sdk_trace::PredicatedSampler>{
                    {std::make_shared<sdk_trace::RuleBasedPredicate>(servers), drop_all},
                    {std::make_shared<sdk_trace::RuleBasedPredicate>(servers), SampleAll()},
                    {std::make_shared<sdk_trace::RuleBasedPredicate>(clients), SampleAll()}}));
  const std::pair<trace::SpanKind, bool> cases[] = {
      {trace::SpanKind::kServer, false},
      {trace::SpanKind::kClient, true},
      {trace::SpanKind::kInternal, false},
  };
  for (const auto &[kind, sampled] : cases)
  {
    Call call;
    call.kind = kind;
    EXPECT_EQ(Sample(*sampler, TraceIdWithRandomness(9), call).IsSampled(), sampled);
  }
}
