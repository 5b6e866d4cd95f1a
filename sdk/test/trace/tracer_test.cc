// Tracer provider, tracers and spans: scopes and their configs, parents and
// ids, the sampler's decision, what a span records, its limits, End, and
// flushing and shutting down.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/context/runtime_context.h"
#include "nerivant/sdk/trace/samplers.h"
#include "nerivant/sdk/trace/simple_span_processor.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"
#include "nerivant/trace/span_context_kv_iterable_view.h"
#include "trace_test_helpers.h"

namespace
{
namespace sdk_trace = nerivant::sdk::trace;
namespace trace     = nerivant::trace;
namespace nostd     = nerivant::nostd;
using nerivant::common::AttributeValue;
using nerivant::sdk::common::OwnedAttributeValue;
using sdk_trace::testing::Collected;
using sdk_trace::testing::CollectingExporter;

using Attributes = std::map<std::string, AttributeValue>;
using Links      = std::vector<std::pair<trace::SpanContext, Attributes>>;

// A sampler that gives a fixed result and remembers the parent it saw.
class FixedSampler final : public sdk_trace::Sampler
{
public:
  // Stores the result that every ShouldSample call hands back unchanged, whatever the parent,
  // name, kind, attributes or links are.
  explicit FixedSampler(sdk_trace::SamplingResult result) : result_(std::move(result)) {}
  sdk_trace::SamplingResult ShouldSample(const trace::SpanContext &parent,
                                         trace::TraceId,
                                         nostd::string_view,
                                         trace::SpanKind,
                                         const nerivant::common::KeyValueIterable &,
                                         const trace::SpanContextKeyValueIterable &) override
  {
    // Overwritten on each call, so after a StartSpan it holds the parent context the tracer picked
    // for that span; ParentsAndIds expects it to be invalid for a root span.
    last_parent = parent;
    return result_;
  }
  nostd::string_view GetDescription() const override { return "Fixed"; }

  // Public so tests can read it through a raw pointer kept before the sampler is moved into the
  // provider; only the most recent span's parent is visible.
  trace::SpanContext last_parent;

private:
  sdk_trace::SamplingResult result_;
};

// A provider exporting through one simple processor into `collected`.
struct Fixture
{
  // Each argument is passed as it is to the TracerContext, so a null sampler, default limits or a
  // null configurator leave those choices to the SDK; processors and sampler are moved in, so the
  // Fixture keeps no ownership of them.
  explicit Fixture(std::unique_ptr<sdk_trace::Sampler> sampler                 = nullptr,
                   sdk_trace::SpanLimits limits                                = {},
                   std::unique_ptr<sdk_trace::TracerConfigurator> configurator = nullptr)
  {
    std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
    // The exporter shares `collected`, so a span a simple processor exports at End shows up there
    // at once, with no flush needed.
    processors.push_back(sdk_trace::SimpleSpanProcessorFactory::Create(
        std::make_unique<CollectingExporter>(collected)));
    provider = sdk_trace::TracerProviderFactory::Create(std::make_unique<sdk_trace::TracerContext>(
        std::move(processors), nerivant::sdk::resource::Resource::GetEmpty(), std::move(sampler),
        nullptr, std::move(configurator), limits));
    // Every test using `f.tracer` gets spans from a scope named "test"; other scopes must be
    // fetched from `provider`.
    tracer   = provider->GetTracer("test");
  }

  // The only span exported so far.
  const sdk_trace::SpanData &Only()
  {
    // EXPECT rather than ASSERT, so a wrong count is reported but the caller still receives the
    // first span.
    EXPECT_EQ(collected->Count(), 1u);
    return *collected->spans.at(0);
  }

  // The default initializer runs before the constructor body, so the exporter built there already
  // sees this object; the exporter holds its own shared reference too.
  std::shared_ptr<Collected> collected = std::make_shared<Collected>();
  std::unique_ptr<sdk_trace::TracerProvider> provider;
  nostd::shared_ptr<trace::Tracer> tracer;
};

// A FixedSampler with no sampler attributes and no trace state, only the given decision.
std::unique_ptr<sdk_trace::Sampler> Fixed(sdk_trace::Decision decision)
{
  return std::make_unique<FixedSampler>(sdk_trace::SamplingResult{decision, {}, nullptr});
}

trace::SpanContext RemoteParent(bool sampled)
{
  // Fixed non-zero bytes make both ids valid, and each call builds the same context, so two calls
  // compare equal in the tests.
  const std::uint8_t trace_id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::uint8_t span_id[8]   = {8, 7, 6, 5, 4, 3, 2, 1};
  // Flag 1 sets the sampled bit; the context is marked remote and carries "k=v", which
  // ParentsAndIds later expects a child to inherit.
  return trace::SpanContext(trace::TraceId(trace_id), trace::SpanId(span_id),
                            trace::TraceFlags(sampled ? 1 : 0), true,
                            trace::TraceState::FromHeader("k=v"));
}

// Wraps the map and vector in iterable views for StartSpan; because Attributes is a std::map,
// attributes reach the span ordered by key, which SpanLimits relies on to know which one a count
// limit drops.
nostd::shared_ptr<trace::Span> StartWith(trace::Tracer &tracer,
                                         const Attributes &attributes,
                                         const Links &links = {})
{
  // Every span started here is named "span".
  return tracer.StartSpan("span", nerivant::common::KeyValueIterableView<Attributes>(attributes),
                          trace::SpanContextKeyValueIterableView<Links>(links));
}
}  // namespace

// A tracer is shared only when name, version, schema URL and scope attributes all match; a change
// to any of them yields a different tracer.
TEST(TracerTest, OneTracerPerScope)
{
  Fixture f;
  auto &provider = *f.provider;
  EXPECT_EQ(provider.GetTracer("a", "1", "url"), provider.GetTracer("a", "1", "url"));
  EXPECT_NE(provider.GetTracer("a", "1", "url"), provider.GetTracer("a", "2", "url"));
  EXPECT_NE(provider.GetTracer("a"), provider.GetTracer("b"));
  const Attributes attributes = {{"k", std::int64_t{1}}};
  const nerivant::common::KeyValueIterableView<Attributes> view(attributes);
  EXPECT_EQ(provider.GetTracer("a", "", "", &view), provider.GetTracer("a", "", "", &view));
  EXPECT_NE(provider.GetTracer("a", "", "", &view), provider.GetTracer("a"));

  // The span carries the tracer's scope and the provider's resource.
  auto tracer = provider.GetTracer("lib", "2.0", "https://schema", &view);
  // Ended at once, so the simple processor exports it now; none of the tracers fetched above
  // started a span, so Only finds exactly this one.
  tracer->StartSpan("s")->End();
  const auto &span = f.Only();
  ASSERT_NE(span.GetInstrumentationScope(), nullptr);
  EXPECT_EQ(span.GetInstrumentationScope()->GetName(), "lib");
  EXPECT_EQ(span.GetInstrumentationScope()->GetVersion(), "2.0");
  EXPECT_EQ(span.GetInstrumentationScope()->GetSchemaURL(), "https://schema");
  // One scope attribute, the single "k" entry from `view`.
  EXPECT_EQ(span.GetInstrumentationScope()->GetAttributes().size(), 1u);
  ASSERT_NE(span.GetResource(), nullptr);
  // Empty because the Fixture built its context with Resource::GetEmpty.
  EXPECT_TRUE(span.GetResource()->GetAttributes().empty());
}

TEST(TracerTest, TracerConfiguratorDisablesTracers)
{
  // Every tracer is enabled by default; only a tracer whose name equals "quiet" exactly gets the
  // disabled config.
  auto configurator = std::make_unique<sdk_trace::TracerConfigurator>(
      sdk_trace::TracerConfigurator::Builder(sdk_trace::TracerConfig::Enabled())
          .AddConditionNameEquals("quiet", sdk_trace::TracerConfig::Disabled())
          .Build());
  Fixture f(nullptr, {}, std::move(configurator));
  auto quiet = f.provider->GetTracer("quiet");
  EXPECT_FALSE(quiet->Enabled());
  EXPECT_TRUE(f.provider->GetTracer("loud")->Enabled());

  trace::StartSpanOptions options;
  options.parent = RemoteParent(true);
  // A disabled tracer gives a non-recording span that takes the parent's context as its own rather
  // than making a new span id.
  auto span      = quiet->StartSpan("s", options);
  EXPECT_FALSE(span->IsRecording());
  EXPECT_EQ(span->GetContext(), RemoteParent(true));  // the parent's context passes through
  span->End();
  // With no parent given, the disabled tracer's span has an invalid context.
  EXPECT_FALSE(quiet->StartSpan("root")->GetContext().IsValid());
  EXPECT_EQ(f.collected->Count(), 0u);
}

TEST(TracerTest, ParentsAndIds)
{
  // Records and samples every span, so each span here is exported when it ends.
  auto sampler = std::make_unique<FixedSampler>(
      sdk_trace::SamplingResult{sdk_trace::Decision::kRecordAndSample, {}, nullptr});
  // Taken before the move; it stays usable because the provider in `f` owns the sampler for the
  // rest of the test.
  FixedSampler *seen = sampler.get();
  Fixture f(std::move(sampler));

  // Root span: fresh valid ids, no parent.
  auto root = f.tracer->StartSpan("root");
  EXPECT_FALSE(seen->last_parent.IsValid());
  const trace::SpanContext root_context = root->GetContext();
  EXPECT_TRUE(root_context.IsValid());
  EXPECT_TRUE(root_context.IsSampled());
  EXPECT_FALSE(root_context.IsRemote());

  // The current span is the parent by default.
  {
    // The root is the active span only while `token` lives, that is, until the closing brace.
    auto token = trace::Tracer::WithActiveSpan(root);
    auto child = f.tracer->StartSpan("child");
    // With no explicit parent, the sampler saw the active root as parent, and the child joins its
    // trace with a new span id.
    EXPECT_EQ(seen->last_parent, root_context);
    EXPECT_EQ(child->GetContext().trace_id(), root_context.trace_id());
    EXPECT_NE(child->GetContext().span_id(), root_context.span_id());
    child->End();
  }
  // An explicit span context, and a context carrying a span, win over it;
  // an invalid span context makes a root whatever is current.
  auto token = trace::Tracer::WithActiveSpan(root);
  // An explicit parent: a remote, unsampled context in another trace.
  trace::StartSpanOptions remote;
  remote.parent    = RemoteParent(false);
  auto from_remote = f.tracer->StartSpan("remote child", remote);
  EXPECT_EQ(seen->last_parent, RemoteParent(false));
  EXPECT_EQ(from_remote->GetContext().trace_id(), RemoteParent(false).trace_id());
  // The sampler returns no trace state, so the child keeps its parent's "k=v".
  EXPECT_EQ(from_remote->GetContext().trace_state()->ToHeader(), "k=v");  // inherited
  from_remote->End();

  trace::StartSpanOptions in_context;
  // A Context holding `from_remote`; its span becomes the parent instead of the still-active root.
  in_context.parent = trace::SetSpan(nerivant::context::Context{}, from_remote);
  f.tracer->StartSpan("grandchild", in_context)->End();
  EXPECT_EQ(seen->last_parent, from_remote->GetContext());

  trace::StartSpanOptions forced_root;
  // An invalid span context as parent forces a new root even though `root` is active.
  forced_root.parent = trace::SpanContext::GetInvalid();
  auto new_root      = f.tracer->StartSpan("new root", forced_root);
  EXPECT_FALSE(seen->last_parent.IsValid());
  EXPECT_NE(new_root->GetContext().trace_id(), root_context.trace_id());
  new_root->End();
  root->End();

  // Spans are exported in End order: child, remote child, grandchild, new root, root, which is why
  // index 0 has root as parent, index 1 the remote parent, and index 4 (root) none.
  const auto names = f.collected->Names();
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(f.collected->spans[0]->GetParentSpanId(), root_context.span_id());
  EXPECT_EQ(f.collected->spans[1]->GetParentSpanId(), RemoteParent(false).span_id());
  EXPECT_FALSE(f.collected->spans[4]->GetParentSpanId().IsValid());

  // Many ids, none invalid, none repeated.
  std::set<std::string> ids;
  // Each iteration makes a forced root, so both trace id and span id are fresh; the spans are
  // released without End.
  for (int i = 0; i < 2000; ++i)
  {
    const auto context = f.tracer->StartSpan("s", forced_root)->GetContext();
    ASSERT_TRUE(context.trace_id().IsValid() && context.span_id().IsValid());
    // 32 hex characters of trace id followed by 16 of span id fill exactly 48; the string is built
    // with an explicit length, so no terminator is needed.
    char hex[48];
    context.trace_id().ToLowerBase16(nostd::span<char, 32>(hex, 32));
    context.span_id().ToLowerBase16(nostd::span<char, 16>(hex + 32, 16));
    ids.insert(std::string(hex, 48));
  }
  // 2000 distinct strings mean no id pair repeated.
  EXPECT_EQ(ids.size(), 2000u);
}

// Drop: not recording and not exported; record only: recording but not
// exported by the standard processors; sampled: exported, with the
// sampler's attributes and trace state.
TEST(TracerTest, SamplerDecisionIsApplied)
{
  {
    // Drop still gives the span a valid context, only without the sampled flag.
    Fixture f(Fixed(sdk_trace::Decision::kDrop));
    auto span = f.tracer->StartSpan("dropped");
    EXPECT_FALSE(span->IsRecording());
    EXPECT_TRUE(span->GetContext().IsValid());
    EXPECT_FALSE(span->GetContext().IsSampled());
    span->End();
    EXPECT_EQ(f.collected->Count(), 0u);
  }
  {
    // Recorded but not sampled; the simple processor exports nothing for it.
    Fixture f(Fixed(sdk_trace::Decision::kRecordOnly));
    auto span = f.tracer->StartSpan("recorded");
    EXPECT_TRUE(span->IsRecording());
    EXPECT_FALSE(span->GetContext().IsSampled());
    span->End();
    EXPECT_EQ(f.collected->Count(), 0u);
  }
  {
    sdk_trace::SamplingResult result{sdk_trace::Decision::kRecordAndSample, {}, nullptr};
    result.attributes.SetAttribute("sampler.attribute", std::int64_t{7});
    const nostd::string_view names[] = {"x", "y"};
    result.attributes.SetAttribute("sampler.names", nostd::span<const nostd::string_view>(names));
    // This span is a root, so the sampler's trace state is the only state it can carry.
    result.trace_state = trace::TraceState::FromHeader("mine=1");
    Fixture f(std::make_unique<FixedSampler>(result));
    auto span = f.tracer->StartSpan("sampled");
    EXPECT_EQ(span->GetContext().trace_state()->ToHeader(), "mine=1");
    span->End();
    const auto &data = f.Only();
    EXPECT_TRUE(data.GetSpanContext().IsSampled());
    EXPECT_EQ(*data.GetAttribute("sampler.attribute"), OwnedAttributeValue(std::int64_t{7}));
    EXPECT_EQ(*data.GetAttribute("sampler.names"),
              OwnedAttributeValue(std::vector<std::string>{"x", "y"}));
  }
}

// A threshold in the trace state says the span was sampled at it: a span
// that is not sampled carries none onward, whatever its sampler, and neither
// does one that keeps the state of a parent that was not sampled.
TEST(TracerTest, NoThresholdGoesOnwardFromWhatWasNotSampled)
{
  // Same ids as RemoteParent, with a trace state whose first entry is the threshold and whose
  // second is "k=v".
  const auto parent = [](bool sampled)
  {
    const trace::SpanContext base = RemoteParent(sampled);
    return trace::SpanContext(base.trace_id(), base.span_id(), base.trace_flags(), true,
                              trace::TraceState::FromHeader("nrvt=th:8,k=v"));
  };
  // Used by two cases directly and wrapped by the parent-based case.
  const auto always_on = [] { return sdk_trace::AlwaysOnSamplerFactory::Create(); };
  // Per case: the sampler to use, whether the remote parent is sampled, and the expected sampled
  // flag and trace state header of the child.
  const struct
  {
    const char *name;
    std::function<std::unique_ptr<sdk_trace::Sampler>()> sampler;
    bool parent_sampled;
    bool sampled;
    std::string state;
  } cases[] = {
      {"always off", [] { return sdk_trace::AlwaysOffSamplerFactory::Create(); }, true, false,
       "k=v"},
      {"ratio miss", [] { return sdk_trace::TraceIdRatioBasedSamplerFactory::Create(0.0); }, true,
       false, "k=v"},
      {"record only", [] { return Fixed(sdk_trace::Decision::kRecordOnly); }, true, false, "k=v"},
      {"parent based, unsampled parent",
       [&] { return sdk_trace::ParentBasedSamplerFactory::Create(always_on()); }, false, false,
       "k=v"},
      {"always on, unsampled parent", always_on, false, true, "k=v"},
      {"always on, sampled parent", always_on, true, true, "nrvt=th:8,k=v"},
  };
  // A fresh fixture per case, so the sampler and the parent's flag are the only differences.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    Fixture f(c.sampler());
    trace::StartSpanOptions options;
    options.parent     = parent(c.parent_sampled);
    // The context is copied before the temporary span is released; it is never ended explicitly.
    const auto context = f.tracer->StartSpan("child", options)->GetContext();
    // "always on, unsampled parent" shows that sampling the child is not enough: the parent was
    // not sampled, so only "k=v" goes onward.
    EXPECT_EQ(context.IsSampled(), c.sampled);
    EXPECT_EQ(context.trace_state()->ToHeader(), c.state);
  }
}

// Covers start attributes and links, later attributes, events, links and renames, status, and that
// nothing changes after the first End.
TEST(TracerTest, SpanRecordsWhatItIsGivenAndEndsOnce)
{
  Fixture f;
  const Attributes start_attributes = {{"a", std::int64_t{1}}, {"b", "text"}};
  const Links links                 = {{RemoteParent(true), {{"link.attribute", true}}}};
  auto span                         = StartWith(*f.tracer, start_attributes, links);
  span->SetAttribute("a", std::int64_t{2});  // replaces
  span->SetAttribute("c", 1.5);
  const auto when = std::chrono::system_clock::now();
  span->AddEvent("event", when,
                 nerivant::common::KeyValueIterableView<Attributes>(Attributes{{"e", "v"}}));
  span->AddLink(RemoteParent(false),
                nerivant::common::KeyValueIterableView<Attributes>(Attributes{}));
  span->UpdateName("renamed");
  span->SetStatus(trace::StatusCode::kError, "broken");
  EXPECT_TRUE(span->IsRecording());
  span->End();
  EXPECT_FALSE(span->IsRecording());
  span->End();  // ignored
  span->SetAttribute("late", true);

  const auto &data = f.Only();
  EXPECT_EQ(data.GetName(), "renamed");
  EXPECT_EQ(data.GetStatus(), trace::StatusCode::kError);
  EXPECT_EQ(data.GetStatusDescription(), "broken");
  // Three attributes: "a" (replaced, not added), "b" and "c".
  ASSERT_EQ(data.GetAttributes().size(), 3u);
  EXPECT_EQ(*data.GetAttribute("a"), OwnedAttributeValue(std::int64_t{2}));
  EXPECT_EQ(data.GetAttribute("late"), nullptr);
  ASSERT_EQ(data.GetEvents().size(), 1u);
  EXPECT_EQ(data.GetEvents()[0].name, "event");
  EXPECT_EQ(data.GetEvents()[0].timestamp, when);
  // One link from StartSpan and one added later.
  ASSERT_EQ(data.GetLinks().size(), 2u);
  EXPECT_EQ(data.GetLinks()[0].span_context, RemoteParent(true));
  EXPECT_EQ(data.GetLinks()[0].attributes.size(), 1u);
  EXPECT_GE(data.GetDuration().count(), 0);
  EXPECT_LE(data.GetStartTime(), std::chrono::system_clock::now());
}

TEST(TracerTest, StatusOkIsFinalAndUnsetIsIgnored)
{
  // Traced: Ok drops its description; Ok then Error stays Ok; Error then Unset keeps Error with
  // "e"; Error then Ok becomes Ok with no description.
  const struct
  {
    std::vector<std::pair<trace::StatusCode, std::string>> calls;
    trace::StatusCode status;
    std::string description;
  } cases[] = {
      {{{trace::StatusCode::kOk, "ignored"}}, trace::StatusCode::kOk, ""},
      {{{trace::StatusCode::kOk, ""}, {trace::StatusCode::kError, "late"}},
       trace::StatusCode::kOk,
       ""},
      {{{trace::StatusCode::kError, "e"}, {trace::StatusCode::kUnset, ""}},
       trace::StatusCode::kError,
       "e"},
      {{{trace::StatusCode::kError, "e"}, {trace::StatusCode::kOk, ""}},
       trace::StatusCode::kOk,
       ""},
  };
  // A fresh fixture per case so Only sees just this case's span.
  for (const auto &c : cases)
  {
    Fixture f;
    auto span = f.tracer->StartSpan("s");
    for (const auto &[code, description] : c.calls)
    {
      span->SetStatus(code, description);
    }
    span->End();
    EXPECT_EQ(f.Only().GetStatus(), c.status);
    EXPECT_EQ(f.Only().GetStatusDescription(), c.description);
  }
}

// Each limit alone, with what it keeps and what it counts as dropped.
TEST(TracerTest, SpanLimits)
{
  using Check                           = std::function<void(const sdk_trace::SpanData &)>;
  // Under a 3-byte limit, "abcdef" becomes "abc", "ab" is unchanged, and "éé" (four bytes) keeps
  // one "é" because the second would end at byte 4.
  const nostd::string_view long_texts[] = {"abcdef", "ab", "éé"};
  const struct
  {
    const char *name;
    sdk_trace::SpanLimits limits;
    std::function<void(trace::Tracer &)> record;
    Check check;
  } cases[] = {
      {"attribute count: replacing is not adding",
       []
       {
         sdk_trace::SpanLimits l;
         l.attribute_count_limit = 2;
         return l;
       }(),
       [](trace::Tracer &t)
       {
         // Keys arrive as a, b, c: with a limit of 2, "c" is dropped (1); setting "a" replaces it
         // without a drop; "d" is dropped (2), giving two kept and two counted.
         auto s = StartWith(t, {{"a", 1}, {"b", 2}, {"c", 3}});
         s->SetAttribute("a", 10);
         s->SetAttribute("d", 4);
         s->End();
       },
       [](const sdk_trace::SpanData &d)
       {
         EXPECT_EQ(d.GetAttributes().size(), 2u);
         EXPECT_EQ(*d.GetAttribute("a"), OwnedAttributeValue(10));
         EXPECT_EQ(d.GetDroppedAttributesCount(), 2u);
       }},
      {"attribute count 0 keeps none",
       []
       {
         sdk_trace::SpanLimits l;
         l.attribute_count_limit = 0;
         return l;
       }(),
       [](trace::Tracer &t) {
         // A limit of 0 drops the only attribute and counts it.
         StartWith(t, {{"a", 1}})->End();
       },
       [](const sdk_trace::SpanData &d)
       {
         EXPECT_TRUE(d.GetAttributes().empty());
         EXPECT_EQ(d.GetDroppedAttributesCount(), 1u);
       }},
      {"value length: UTF-8 boundary, arrays element by element",
       []
       {
         sdk_trace::SpanLimits l;
         // The limit is in bytes, and truncation never splits a UTF-8 character.
         l.attribute_value_length_limit = 3;
         return l;
       }(),
       [&long_texts](trace::Tracer &t)
       {
         auto s = t.StartSpan("s");
         s->SetAttribute("ascii", "abcdef");
         s->SetAttribute("two-byte", "aéb");    // "a" + 2 bytes fits exactly
         s->SetAttribute("cut-inside", "abé");  // é would end at byte 4
         s->SetAttribute("c-string", static_cast<const char *>("wxyz"));
         s->SetAttribute("array", nostd::span<const nostd::string_view>(long_texts));
         // Numbers are not subject to the length limit.
         s->SetAttribute("number", std::int64_t{123456});
         s->End();
       },
       [](const sdk_trace::SpanData &d)
       {
         EXPECT_EQ(*d.GetAttribute("ascii"), OwnedAttributeValue(std::string("abc")));
         EXPECT_EQ(*d.GetAttribute("two-byte"), OwnedAttributeValue(std::string("aé")));
         EXPECT_EQ(*d.GetAttribute("cut-inside"), OwnedAttributeValue(std::string("ab")));
         EXPECT_EQ(*d.GetAttribute("c-string"), OwnedAttributeValue(std::string("wxy")));
         EXPECT_EQ(*d.GetAttribute("array"),
                   OwnedAttributeValue(std::vector<std::string>{"abc", "ab", "é"}));
         EXPECT_EQ(*d.GetAttribute("number"), OwnedAttributeValue(std::int64_t{123456}));
         // Truncated values are kept, so none count as dropped.
         EXPECT_EQ(d.GetDroppedAttributesCount(), 0u);
       }},
      {"events: count and attributes per event",
       []
       {
         sdk_trace::SpanLimits l;
         // Three events against a limit of 2 leave one dropped; in each event "x" (sorted first)
         // is kept and cut to "lo" by the 2-byte value limit, and "y" is dropped.
         l.event_count_limit            = 2;
         l.event_attribute_count_limit  = 1;
         l.attribute_value_length_limit = 2;
         return l;
       }(),
       [](trace::Tracer &t)
       {
         auto s = t.StartSpan("s");
         for (int i = 0; i < 3; ++i)
         {
           s->AddEvent("e", nerivant::common::KeyValueIterableView<Attributes>(
                                Attributes{{"x", "long"}, {"y", 2}}));
         }
         s->End();
       },
       [](const sdk_trace::SpanData &d)
       {
         ASSERT_EQ(d.GetEvents().size(), 2u);
         EXPECT_EQ(d.GetEvents()[0].attributes.size(), 1u);
         EXPECT_EQ(d.GetEvents()[0].attributes[0].second, OwnedAttributeValue(std::string("lo")));
         EXPECT_EQ(d.GetEvents()[0].dropped_attributes_count, 1u);
         EXPECT_EQ(d.GetDroppedEventsCount(), 1u);
       }},
      {"links: at start and later, attributes per link",
       []
       {
         sdk_trace::SpanLimits l;
         // The two start links fill the limit, so the link added later is the one dropped; a
         // per-link attribute limit of 0 drops the first link's only attribute.
         l.link_count_limit           = 2;
         l.link_attribute_count_limit = 0;
         return l;
       }(),
       [](trace::Tracer &t)
       {
         auto s = StartWith(t, {}, {{RemoteParent(true), {{"a", 1}}}, {RemoteParent(false), {}}});
         s->AddLink(RemoteParent(true),
                    nerivant::common::KeyValueIterableView<Attributes>(Attributes{}));
         s->End();
       },
       [](const sdk_trace::SpanData &d)
       {
         ASSERT_EQ(d.GetLinks().size(), 2u);
         EXPECT_TRUE(d.GetLinks()[0].attributes.empty());
         EXPECT_EQ(d.GetLinks()[0].dropped_attributes_count, 1u);
         EXPECT_EQ(d.GetDroppedLinksCount(), 1u);
       }},
  };
  // Each case gets its own provider with its limits, and must export exactly one span before its
  // checks run.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    Fixture f(nullptr, c.limits);
    c.record(*f.tracer);
    ASSERT_EQ(f.collected->Count(), 1u);
    c.check(f.Only());
  }
}

TEST(TracerTest, SpanDroppedWithoutEndIsEnded)
{
  Fixture f;
  // The returned span is never stored; the test expects releasing it to end and export it.
  f.tracer->StartSpan("forgotten");
  EXPECT_EQ(f.collected->Names(), std::vector<std::string>{"forgotten"});
}

// Every processor gets its own recordable and the ended span.
TEST(TracerTest, SeveralProcessors)
{
  auto first  = std::make_shared<Collected>();
  auto second = std::make_shared<Collected>();
  std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
  processors.push_back(
      sdk_trace::SimpleSpanProcessorFactory::Create(std::make_unique<CollectingExporter>(first)));
  // A null entry among the processors; the test expects it to be skipped rather than break the
  // provider.
  processors.push_back(nullptr);  // left out
  processors.push_back(
      sdk_trace::SimpleSpanProcessorFactory::Create(std::make_unique<CollectingExporter>(second)));
  auto provider = sdk_trace::TracerProviderFactory::Create(std::move(processors));
  auto span     = provider->GetTracer("t")->StartSpan("both");
  span->SetAttribute("k", "v");
  span->End();
  for (const auto &collected : {first, second})
  {
    ASSERT_EQ(collected->Count(), 1u);
    EXPECT_EQ(collected->spans[0]->GetName(), "both");
    EXPECT_EQ(collected->spans[0]->GetAttributes().size(), 1u);
  }
  // Distinct SpanData objects: each processor received its own recordable.
  EXPECT_NE(first->spans[0].get(), second->spans[0].get());
}

// Flush and shutdown reach every processor; after shutdown spans do not
// record; a second shutdown does nothing; destroying a provider shuts it down.
TEST(TracerTest, FlushShutdownAndDestruction)
{
  auto first  = std::make_shared<Collected>();
  auto second = std::make_shared<Collected>();
  std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> processors;
  for (const auto &collected : {first, second})
  {
    processors.push_back(sdk_trace::SimpleSpanProcessorFactory::Create(
        std::make_unique<CollectingExporter>(collected)));
  }
  auto provider = sdk_trace::TracerProviderFactory::Create(std::move(processors));
  auto tracer   = provider->GetTracer("t");
  // Started before shutdown and ended only after it.
  auto open     = tracer->StartSpan("open across shutdown");
  EXPECT_TRUE(provider->ForceFlush());
  // Two flush calls in total across the two processors.
  EXPECT_EQ(first->force_flushes + second->force_flushes, 2);

  EXPECT_TRUE(provider->Shutdown());
  EXPECT_EQ(first->shutdowns + second->shutdowns, 2);
  // A second Shutdown reports false, as does ForceFlush after shutdown.
  EXPECT_FALSE(provider->Shutdown());
  EXPECT_FALSE(provider->ForceFlush());
  EXPECT_FALSE(tracer->Enabled());
  EXPECT_FALSE(tracer->StartSpan("after")->IsRecording());
  EXPECT_FALSE(provider->GetTracer("new")->StartSpan("after")->IsRecording());
  // Ending the span started before shutdown exports nothing.
  open->End();
  EXPECT_EQ(first->Count(), 0u);

  auto collected = std::make_shared<Collected>();
  {
    std::vector<std::unique_ptr<sdk_trace::SpanProcessor>> one;
    one.push_back(sdk_trace::SimpleSpanProcessorFactory::Create(
        std::make_unique<CollectingExporter>(collected)));
    auto dropped_provider = sdk_trace::TracerProviderFactory::Create(std::move(one));
    // The tracer outlives this provider, which is destroyed at the closing brace.
    tracer                = dropped_provider->GetTracer("kept by the test");
  }
  // Destroying the provider shut down its single processor once.
  EXPECT_EQ(collected->shutdowns, 1);
  EXPECT_FALSE(tracer->StartSpan("after the provider")->IsRecording());  // still safe to use
}
