// The trace builders: dispatch to registry slots with their messages and
// Debug lines, the order in which sub-components are built, composable
// depth, the default builders and the tracer provider builder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log_capture.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/memory/in_memory_span_exporter.h"
#include "nerivant/sdk/configuration/always_off_sampler_configuration.h"
#include "nerivant/sdk/configuration/batch_span_processor_configuration.h"
#include "nerivant/sdk/configuration/composable_always_off_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_always_on_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_always_samplers.h"
#include "nerivant/sdk/configuration/composable_parent_threshold_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_probability_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_rule_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/composite_sampler_configuration.h"
#include "nerivant/sdk/configuration/console_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_composable_sampler_configuration.h"
#include "nerivant/sdk/configuration/extension_sampler_configuration.h"
#include "nerivant/sdk/configuration/extension_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_span_processor_configuration.h"
#include "nerivant/sdk/configuration/jaeger_remote_sampler_configuration.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/probability_sampler_configuration.h"
#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"
#include "nerivant/sdk/configuration/trace_builder_utils.h"
#include "nerivant/sdk/configuration/trace_builders.h"
#include "nerivant/sdk/configuration/trace_id_ratio_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/trace/batch_span_processor.h"
#include "nerivant/sdk/trace/composable_samplers.h"
#include "nerivant/sdk/trace/samplers.h"
#include "nerivant/sdk/trace/simple_span_processor.h"
#include "nerivant/sdk/trace/tracer_config.h"
#include "nerivant/sdk/trace/tracer_context.h"
#include "nerivant/trace/span_context_kv_iterable_view.h"

using namespace nerivant::sdk::configuration;
using nerivant::sdk::configuration::testing::LogCapture;
namespace sdk_trace = nerivant::sdk::trace;
namespace memory    = nerivant::exporter::memory;

namespace
{
using CallLog = std::vector<std::string>;

// Each PartText overload turns one sub-component that a fake builder receives into text for the
// call log. A plain sampler shows only whether it is present, so a log such as
// "ParentBased(sampler sampler sampler sampler sampler)" records how many parts arrived and which
// were null, not what kind they were.
std::string PartText(const std::unique_ptr<sdk_trace::Sampler> &part)
{
  return part ? "sampler" : "null";
}
std::string PartText(const std::unique_ptr<sdk_trace::SpanExporter> &part)
{
  return part ? "exporter" : "null";
}
// Composable samplers show their description. MakeComposable always returns a
// ComposableAlwaysOnSampler, so a composable built by any fake shows under that name, e.g. the
// product of the CProbability fake.
std::string PartText(const std::unique_ptr<sdk_trace::ComposableSampler> &part)
{
  return part ? std::string(part->GetDescription()) : "null";
}
// Joins the descriptions with commas inside brackets and keeps null entries in place, e.g.
// "[ComposableAlwaysOnSampler,null,null,ComposableAlwaysOnSampler]". An empty vector gives "[]".
std::string PartText(const std::vector<std::unique_ptr<sdk_trace::ComposableSampler>> &parts)
{
  std::string text;
  for (const auto &part : parts)
  {
    // The comma goes in only once the text already holds an entry, so there is no leading comma.
    text += (text.empty() ? "" : ",") + PartText(part);
  }
  return "[" + text + "]";
}

// Joins the parts with spaces and wraps them in parentheses. With no parts it returns an empty
// string, so a builder without sub-components logs only its name ("Http"), while one with parts
// logs "Batch(exporter)".
template <class... Parts>
std::string Describe(const Parts &...parts)
{
  std::string text;
  ((text += (text.empty() ? "" : " ") + PartText(parts)), ...);
  return text.empty() ? "" : "(" + text + ")";
}

// A builder of slot `Interface` that records its calls as
// "<name>(<parts>)" and makes `make()`.
template <class Interface, class Product, class Model, class... Parts>
class Fake final : public Interface
{
public:
  // The log pointer is not owned. It has to stay valid for as long as Build can be called, which
  // in Attempt is the life of the registry holding the fake.
  Fake(std::string name, CallLog *log, std::function<std::unique_ptr<Product>()> make)
      : name_(std::move(name)), log_(log), make_(std::move(make))
  {
  }
  // Overrides the slot's Build with the model pointer followed by Parts. If Parts does not match
  // the interface's sub-components, the override does not compile, which is why each registration
  // spells out its parts. The model is ignored, and the parts are only read for the log, never
  // taken.
  std::unique_ptr<Product> Build(const Model *, Parts &&...parts) const override
  {
    // The call is logged before make_ runs, so it is recorded even when the product is null.
    log_->push_back(name_ + Describe(parts...));
    // Returns whatever make_ gives, null included. Tests use a null product to see how callers
    // handle it.
    return make_();
  }

private:
  std::string name_;
  CallLog *log_;
  std::function<std::unique_ptr<Product>()> make_;
};

// The composite slot's Build takes no model, only the built composable tree, so it cannot use
// Fake. It returns a real always-on sampler whatever it is given.
class FakeComposite final : public CompositeSamplerBuilder
{
public:
  explicit FakeComposite(CallLog *log) : log_(log) {}
  std::unique_ptr<sdk_trace::Sampler> Build(
      std::unique_ptr<sdk_trace::ComposableSampler> &&composable) const override
  {
    // Logs "Composite(<description>)", e.g. "Composite(ComposableAlwaysOnSampler)", or
    // "Composite(null)" when the tree came back null.
    log_->push_back("Composite" + Describe(composable));
    return sdk_trace::AlwaysOnSamplerFactory::Create();
  }

private:
  CallLog *log_;
};

// For fakes whose calls no test reads.
CallLog &Ignored()
{
  // A function-local static shared by every fake whose calls no test reads. It grows across tests
  // and is never cleared.
  static CallLog log;
  return log;
}

// The products are real objects, so code that goes on to use them, such as the default provider
// builder over fakes, gets working samplers, exporters and processors.
std::unique_ptr<sdk_trace::Sampler> MakeSampler()
{
  return sdk_trace::AlwaysOnSamplerFactory::Create();
}
std::unique_ptr<sdk_trace::SpanExporter> MakeExporter()
{
  return memory::InMemorySpanExporterFactory::Create();
}
std::unique_ptr<sdk_trace::SpanProcessor> MakeProcessor()
{
  // A simple processor over a fresh in-memory exporter, so a processor from a fake can be handed
  // to a provider.
  return sdk_trace::SimpleSpanProcessorFactory::Create(MakeExporter());
}
std::unique_ptr<sdk_trace::ComposableSampler> MakeComposable()
{
  return std::make_unique<sdk_trace::ComposableAlwaysOnSampler>();
}
std::unique_ptr<sdk_trace::TracerConfigurator> MakeConfigurator()
{
  // A configurator built from the default tracer config, which a tracer provider can use.
  return std::make_unique<sdk_trace::TracerConfigurator>(
      sdk_trace::TracerConfigurator::Builder(sdk_trace::TracerConfig::Default()).Build());
}

// Records what the tracer configurator builder is given.
class RecordingConfiguratorBuilder final : public TracerConfiguratorBuilder
{
public:
  // Stands in for the configurator slot. It records the default enabled flag and the number of
  // tracer entries it was given.
  explicit RecordingConfiguratorBuilder(CallLog *log) : log_(log) {}
  std::unique_ptr<sdk_trace::TracerConfigurator> Build(
      const TracerConfiguratorConfiguration *model) const override
  {
    // Reads the model without a null check, so it has to be given a model. The provider builder
    // passes one even when the file names no configurator, which shows in the log as
    // "Configurator(enabled=true tracers=0)".
    log_->push_back(std::string("Configurator(enabled=") +
                    (model->default_config.enabled ? "true" : "false") +
                    " tracers=" + std::to_string(model->tracers.size()) + ")");
    return MakeConfigurator();
  }

private:
  CallLog *log_;
};

using S  = sdk_trace::Sampler;
using E  = sdk_trace::SpanExporter;
using P  = sdk_trace::SpanProcessor;
using C  = sdk_trace::ComposableSampler;
using US = std::unique_ptr<S>;
using UE = std::unique_ptr<E>;
using UC = std::unique_ptr<C>;

// Puts a recording fake in every tracing slot of `r` but the provider's (and
// under the extension names "ext").
void FillWithFakes(Registry *r, CallLog *log)
{
  // Every sampler fake returns an always-on sampler whatever its kind, so only the logged name
  // tells which slot was used.
  r->SetAlwaysOnSamplerBuilder(
      std::make_unique<Fake<AlwaysOnSamplerBuilder, S, AlwaysOnSamplerConfiguration>>(
          "AlwaysOn", log, MakeSampler));
  r->SetAlwaysOffSamplerBuilder(
      std::make_unique<Fake<AlwaysOffSamplerBuilder, S, AlwaysOffSamplerConfiguration>>(
          "AlwaysOff", log, MakeSampler));
  r->SetTraceIdRatioBasedSamplerBuilder(
      std::make_unique<
          Fake<TraceIdRatioBasedSamplerBuilder, S, TraceIdRatioBasedSamplerConfiguration>>(
          "TraceIdRatioBased", log, MakeSampler));
  r->SetProbabilitySamplerBuilder(
      std::make_unique<Fake<ProbabilitySamplerBuilder, S, ProbabilitySamplerConfiguration>>(
          "Probability", log, MakeSampler));
  // Parent-based takes five sampler parts. OrderOfSubBuilds shows the root first, then the four
  // parent cases.
  r->SetParentBasedSamplerBuilder(
      std::make_unique<
          Fake<ParentBasedSamplerBuilder, S, ParentBasedSamplerConfiguration, US, US, US, US, US>>(
          "ParentBased", log, MakeSampler));
  // The jaeger remote builder receives the initial sampler as its single part.
  r->SetJaegerRemoteSamplerBuilder(
      std::make_unique<Fake<JaegerRemoteSamplerBuilder, S, JaegerRemoteSamplerConfiguration, US>>(
          "JaegerRemote", log, MakeSampler));
  // The composite fake logs to the same log as the others, so its call comes after those of the
  // tree it receives.
  r->SetCompositeSamplerBuilder(std::make_unique<FakeComposite>(log));
  // Extension slots are filled under the name "ext" only. Any other extension name finds no
  // builder.
  r->SetExtensionSamplerBuilder(
      "ext", std::make_unique<Fake<ExtensionSamplerBuilder, S, ExtensionSamplerConfiguration>>(
                 "ExtSampler", log, MakeSampler));
  // Exporter fakes take no parts. Each logs the short name of its slot.
  r->SetNwpHttpSpanBuilder(
      std::make_unique<Fake<NwpHttpSpanExporterBuilder, E, NwpHttpSpanExporterConfiguration>>(
          "Http", log, MakeExporter));
  r->SetNwpGrpcSpanBuilder(
      std::make_unique<Fake<NwpGrpcSpanExporterBuilder, E, NwpGrpcSpanExporterConfiguration>>(
          "Grpc", log, MakeExporter));
  r->SetNwpFileSpanBuilder(
      std::make_unique<Fake<NwpFileSpanExporterBuilder, E, NwpFileSpanExporterConfiguration>>(
          "File", log, MakeExporter));
  r->SetConsoleSpanBuilder(
      std::make_unique<Fake<ConsoleSpanExporterBuilder, E, ConsoleSpanExporterConfiguration>>(
          "Console", log, MakeExporter));
  r->SetExtensionSpanExporterBuilder(
      "ext",
      std::make_unique<Fake<ExtensionSpanExporterBuilder, E, ExtensionSpanExporterConfiguration>>(
          "ExtExporter", log, MakeExporter));
  // Both processor builders receive the built exporter as their one part, logged as "exporter".
  // The extension processor receives none.
  r->SetBatchSpanProcessorBuilder(
      std::make_unique<Fake<BatchSpanProcessorBuilder, P, BatchSpanProcessorConfiguration, UE>>(
          "Batch", log, MakeProcessor));
  r->SetSimpleSpanProcessorBuilder(
      std::make_unique<Fake<SimpleSpanProcessorBuilder, P, SimpleSpanProcessorConfiguration, UE>>(
          "Simple", log, MakeProcessor));
  r->SetExtensionSpanProcessorBuilder(
      "ext",
      std::make_unique<Fake<ExtensionSpanProcessorBuilder, P, ExtensionSpanProcessorConfiguration>>(
          "ExtProcessor", log, MakeProcessor));
  r->SetComposableAlwaysOnSamplerBuilder(
      std::make_unique<
          Fake<ComposableAlwaysOnSamplerBuilder, C, ComposableAlwaysOnSamplerConfiguration>>(
          "CAlwaysOn", log, MakeComposable));
  r->SetComposableAlwaysOffSamplerBuilder(
      std::make_unique<
          Fake<ComposableAlwaysOffSamplerBuilder, C, ComposableAlwaysOffSamplerConfiguration>>(
          "CAlwaysOff", log, MakeComposable));
  r->SetComposableProbabilitySamplerBuilder(
      std::make_unique<
          Fake<ComposableProbabilitySamplerBuilder, C, ComposableProbabilitySamplerConfiguration>>(
          "CProbability", log, MakeComposable));
  // Parent threshold takes its built root composable. Rule-based takes one composable per rule,
  // nulls included.
  r->SetComposableParentThresholdSamplerBuilder(
      std::make_unique<Fake<ComposableParentThresholdSamplerBuilder, C,
                            ComposableParentThresholdSamplerConfiguration, UC>>(
          "CParentThreshold", log, MakeComposable));
  r->SetComposableRuleBasedSamplerBuilder(
      std::make_unique<Fake<ComposableRuleBasedSamplerBuilder, C,
                            ComposableRuleBasedSamplerConfiguration, std::vector<UC>>>(
          "CRuleBased", log, MakeComposable));
  r->SetExtensionComposableSamplerBuilder(
      "ext",
      std::make_unique<
          Fake<ExtensionComposableSamplerBuilder, C, ExtensionComposableSamplerConfiguration>>(
          "CExt", log, MakeComposable));
  // The configurator slot is faked too. No tracer provider builder is registered here, so a
  // provider needs the default registration as well.
  r->SetTracerConfiguratorBuilder(
      std::make_unique<Fake<TracerConfiguratorBuilder, sdk_trace::TracerConfigurator,
                            TracerConfiguratorConfiguration>>("Configurator", log,
                                                              MakeConfigurator));
}

// A heap registry whose fakes all log to `log`.
std::unique_ptr<Registry> FakeRegistry(CallLog *log)
{
  auto r = std::make_unique<Registry>();
  FillWithFakes(r.get(), log);
  return r;
}

// What one build did: the exception message (empty when none), the fakes'
// calls, and the Debug and Warning lines.
struct Outcome
{
  // Holds only the message of an UnsupportedException. Any other exception leaves Attempt and
  // fails the test.
  std::string error;
  CallLog calls;
  std::vector<std::string> debug;
  std::vector<std::string> warnings;
};

// Builds with fakes in every slot, or with an empty registry; `change`
// then alters the registry (empties a slot, say).
Outcome Attempt(const std::function<void(const Registry *)> &build,
                bool fakes                                    = true,
                const std::function<void(Registry &)> &change = nullptr)
{
  Outcome outcome;
  // The fakes log into outcome.calls, so their calls come back with the outcome. The registry is
  // dropped when Attempt returns, after the last Build.
  const auto registry = fakes ? FakeRegistry(&outcome.calls) : std::make_unique<Registry>();
  // The change runs before the log capture is made, so what the capture collects comes from build.
  if (change)
  {
    change(*registry);
  }
  LogCapture log;
  try
  {
    // Empty when build returns normally, which is how tests tell a success from a refusal.
    build(registry.get());
  }
  catch (const UnsupportedException &e)
  {
    outcome.error = e.what();
  }
  // Read after build whether or not it threw, so lines logged before a failure are kept.
  outcome.debug    = log.Lines(LogCapture::LogLevel::Debug);
  outcome.warnings = log.Lines(LogCapture::LogLevel::Warning);
  return outcome;
}

// Makes a default T, lets `fill` edit it while it still has its concrete type, and returns it as
// Base (a sampler record unless another base is given).
template <class T, class Base = SamplerConfiguration>
std::unique_ptr<Base> Record(std::function<void(T &)> fill = nullptr)
{
  auto record = std::make_unique<T>();
  if (fill)
  {
    fill(*record);
  }
  return record;
}

// The lambda keeps a reference to `model`, so the pointer has to outlive the returned function.
// The tests keep these pointers as locals for the whole test.
std::function<void(const Registry *)> Sampler(const std::unique_ptr<SamplerConfiguration> &model)
{
  return [&model](const Registry *r) { TraceBuilderUtils::CreateSampler(r, model); };
}
std::function<void(const Registry *)> Exporter(
    const std::unique_ptr<SpanExporterConfiguration> &model)
{
  return [&model](const Registry *r) { TraceBuilderUtils::CreateSpanExporter(r, model); };
}
std::function<void(const Registry *)> Processor(
    const std::unique_ptr<SpanProcessorConfiguration> &model)
{
  return [&model](const Registry *r) { TraceBuilderUtils::CreateSpanProcessor(r, model); };
}

// A composite whose composable tree is `composable`.
std::unique_ptr<SamplerConfiguration> Composite(
    std::unique_ptr<ComposableSamplerConfiguration> composable)
{
  // The composable tree moves into the composite record. A null tree gives a composite without a
  // composable sampler, which the provider refuses.
  auto composite                = std::make_unique<CompositeSamplerConfiguration>();
  composite->composable_sampler = std::move(composable);
  return composite;
}

// `levels` parent thresholds, one inside the other, around an always-on leaf.
std::unique_ptr<ComposableSamplerConfiguration> ParentThresholdChain(int levels)
{
  // Builds from the leaf outward, e.g. levels 2 gives ParentThreshold{ParentThreshold{AlwaysOn}}:
  // levels + 1 composable levels counting the leaf. Levels 0 gives the leaf alone.
  std::unique_ptr<ComposableSamplerConfiguration> inner =
      std::make_unique<ComposableAlwaysOnSamplerConfiguration>();
  for (int i = 0; i < levels; ++i)
  {
    auto outer  = std::make_unique<ComposableParentThresholdSamplerConfiguration>();
    // The current tree becomes the root of a new outer threshold, so each pass adds one level.
    outer->root = std::move(inner);
    inner       = std::move(outer);
  }
  return inner;
}

std::unique_ptr<ComposableRuleBasedSamplerRuleConfiguration> Rule(
    std::unique_ptr<ComposableSamplerConfiguration> sampler)
{
  // A rule with no conditions or flags set here. A null sampler makes the rule one that the
  // builders skip with a Warning.
  auto rule     = std::make_unique<ComposableRuleBasedSamplerRuleConfiguration>();
  rule->sampler = std::move(sampler);
  return rule;
}
}  // namespace

// With an empty registry (or with fakes in every slot but the one the case
// empties) every create step names its missing builder; with fakes in every
// slot each logs its Debug line and calls its builder. A null model is
// refused whatever the registry holds.
TEST(TraceBuilderUtilsTest, MessagesAndDebugLines)
{
  // Named "ext" to match the extension slots that FillWithFakes fills.
  const auto ext_sampler = Record<ExtensionSamplerConfiguration>([](auto &m) { m.name = "ext"; });
  const auto jaeger      = Record<JaegerRemoteSamplerConfiguration>();
  // With an empty registry this case reports the composite slot rather than the composable
  // always-on one, so the composite builder is looked up before its tree is visited.
  const auto composite   = Composite(std::make_unique<ComposableAlwaysOnSamplerConfiguration>());
  const std::unique_ptr<SpanExporterConfiguration> http =
      std::make_unique<NwpHttpSpanExporterConfiguration>();
  const std::unique_ptr<SpanExporterConfiguration> grpc =
      std::make_unique<NwpGrpcSpanExporterConfiguration>();
  const std::unique_ptr<SpanExporterConfiguration> file =
      std::make_unique<NwpFileSpanExporterConfiguration>();
  const std::unique_ptr<SpanExporterConfiguration> console =
      std::make_unique<ConsoleSpanExporterConfiguration>();
  auto ext_exporter_record  = std::make_unique<ExtensionSpanExporterConfiguration>();
  ext_exporter_record->name = "ext";
  // Moved into a const base-class pointer because Exporter() takes a SpanExporterConfiguration
  // pointer.
  const std::unique_ptr<SpanExporterConfiguration> ext_exporter = std::move(ext_exporter_record);
  auto batch_record      = std::make_unique<BatchSpanProcessorConfiguration>();
  // With an empty registry the exporter is built before the processor's own slot is read, so this
  // case's message names ConsoleSpanExporter, not the batch processor.
  batch_record->exporter = std::make_unique<ConsoleSpanExporterConfiguration>();
  const std::unique_ptr<SpanProcessorConfiguration> batch = std::move(batch_record);
  auto simple_record      = std::make_unique<SimpleSpanProcessorConfiguration>();
  simple_record->exporter = std::make_unique<ConsoleSpanExporterConfiguration>();
  const std::unique_ptr<SpanProcessorConfiguration> simple = std::move(simple_record);
  auto ext_processor_record  = std::make_unique<ExtensionSpanProcessorConfiguration>();
  ext_processor_record->name = "ext";
  const std::unique_ptr<SpanProcessorConfiguration> ext_processor = std::move(ext_processor_record);
  const auto always_off  = Record<AlwaysOffSamplerConfiguration>();
  const auto always_on   = Record<AlwaysOnSamplerConfiguration>();
  const auto probability = Record<ProbabilitySamplerConfiguration>();
  const auto ratio       = Record<TraceIdRatioBasedSamplerConfiguration>();
  // Parent-based with no root. It runs among fakes with its own slot cleared, because with an
  // empty registry the missing default always-on root would be reported first (see
  // OrderOfSubBuilds).
  const auto parent_based =
      Record<ParentBasedSamplerConfiguration>([](auto &m) { m.root.reset(); });
  const std::unique_ptr<TracerConfiguratorConfiguration> configurator =
      std::make_unique<TracerConfiguratorConfiguration>();
  // Each composable case empties its own slot among fakes. With an empty registry the composite
  // slot would be reported first.
  const auto composable_on = Composite(std::make_unique<ComposableAlwaysOnSamplerConfiguration>());
  const auto composable_off =
      Composite(std::make_unique<ComposableAlwaysOffSamplerConfiguration>());
  const auto composable_probability =
      Composite(std::make_unique<ComposableProbabilitySamplerConfiguration>());
  const auto composable_threshold = Composite(ParentThresholdChain(1));
  const auto composable_rules =
      Composite(std::make_unique<ComposableRuleBasedSamplerConfiguration>());
  auto composable_ext_record  = std::make_unique<ExtensionComposableSamplerConfiguration>();
  composable_ext_record->name = "ext";
  const auto composable_ext   = Composite(std::move(composable_ext_record));
  // A null model of each kind. The expected Debug line is empty, so the filled run below is
  // skipped for these.
  const std::unique_ptr<SamplerConfiguration> null_sampler;
  const std::unique_ptr<SpanExporterConfiguration> null_exporter;
  const std::unique_ptr<SpanProcessorConfiguration> null_processor;
  const std::unique_ptr<TracerConfiguratorConfiguration> null_configurator;
  // Returns a build step that keeps a reference to `model`, like Sampler() and the others, so
  // `model` must outlive it.
  auto configurator_of = [](const std::unique_ptr<TracerConfiguratorConfiguration> &model) {
    return [&model](const Registry *r) { TraceBuilderUtils::CreateTracerConfigurator(r, model); };
  };

  // Each case gives the build step, the message expected when its builder is missing, and the
  // Debug line expected last when every slot is filled.
  const struct
  {
    std::function<void(const Registry *)> build;
    std::string missing;
    std::string debug;                                // the last Debug line with every slot filled
    std::function<void(Registry &)> clear = nullptr;  // empties the case's slot among fakes
  } cases[] = {
      {Sampler(always_off), "No builder for AlwaysOffSampler",
       "CreateAlwaysOffSampler() using registered builder"},
      {Sampler(always_on), "No builder for AlwaysOnSampler",
       "CreateAlwaysOnSampler() using registered builder"},
      {Sampler(jaeger), "No builder for JaegerRemoteSampler",
       "CreateJaegerRemoteSampler() using registered builder"},
      {Sampler(probability), "No builder for ProbabilitySampler",
       "CreateProbabilitySampler() using registered builder"},
      {Sampler(ratio), "No builder for TraceIdRatioBasedSampler",
       "CreateTraceIdRatioBasedSampler() using registered builder"},
      {Sampler(composite), "No builder for CompositeSampler",
       "VisitComposableAlwaysOn() using registered builder"},
      {Sampler(parent_based), "No builder for ParentBasedSampler",
       "CreateParentBasedSampler() using registered builder",
       [](Registry &r) { r.SetParentBasedSamplerBuilder(nullptr); }},
      {Sampler(composable_on), "No builder for ComposableAlwaysOnSampler",
       "VisitComposableAlwaysOn() using registered builder",
       [](Registry &r) { r.SetComposableAlwaysOnSamplerBuilder(nullptr); }},
      {Sampler(composable_off), "No builder for ComposableAlwaysOffSampler",
       "VisitComposableAlwaysOff() using registered builder",
       [](Registry &r) { r.SetComposableAlwaysOffSamplerBuilder(nullptr); }},
      {Sampler(composable_probability), "No builder for ComposableProbabilitySampler",
       "VisitComposableProbability() using registered builder",
       [](Registry &r) { r.SetComposableProbabilitySamplerBuilder(nullptr); }},
      {Sampler(composable_threshold), "No builder for ComposableParentThresholdSampler",
       "VisitComposableParentThreshold() using registered builder",
       [](Registry &r) { r.SetComposableParentThresholdSamplerBuilder(nullptr); }},
      {Sampler(composable_rules), "No builder for ComposableRuleBasedSampler",
       "VisitComposableRuleBased() using registered builder",
       [](Registry &r) { r.SetComposableRuleBasedSamplerBuilder(nullptr); }},
      {Sampler(composable_ext), "No builder for extension composable sampler ext",
       "VisitComposableExtension() using registered builder ext",
       [](Registry &r) { r.SetExtensionComposableSamplerBuilder("ext", nullptr); }},
      {Sampler(ext_sampler), "CreateExtensionSampler() no builder for ext",
       "CreateExtensionSampler() using registered builder ext"},
      {Exporter(http), "No http builder for NwpHttpSpanExporter",
       "CreateNwpHttpSpanExporter() using registered http builder"},
      {Exporter(grpc), "No builder for NwpGrpcSpanExporter",
       "CreateNwpGrpcSpanExporter() using registered grpc builder"},
      {Exporter(file), "No builder for NwpFileSpanExporter",
       "CreateNwpFileSpanExporter() using registered file builder"},
      {Exporter(console), "No builder for ConsoleSpanExporter",
       "CreateConsoleSpanExporter() using registered builder"},
      {Exporter(ext_exporter), "CreateExtensionSpanExporter() no builder for ext",
       "CreateExtensionSpanExporter() using registered builder ext"},
      {Processor(batch), "No builder for ConsoleSpanExporter",
       "CreateBatchSpanProcessor() using registered builder"},
      {Processor(simple), "No builder for ConsoleSpanExporter",
       "CreateSimpleSpanProcessor() using registered builder"},
      {Processor(ext_processor), "CreateExtensionSpanProcessor() no builder for ext",
       "CreateExtensionSpanProcessor() using registered builder ext"},
      {configurator_of(configurator), "No builder for TracerConfigurator",
       "CreateTracerConfigurator() using registered builder"},
      {Sampler(null_sampler), "CreateSampler() got a null model", ""},
      {Exporter(null_exporter), "CreateSpanExporter() got a null model", ""},
      {Processor(null_processor), "CreateSpanProcessor() got a null model", ""},
      {configurator_of(null_configurator), "CreateTracerConfigurator() got a null model", ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.missing);
    // Cases without `clear` run against an empty registry. Cases with `clear` run among fakes with
    // only their own slot emptied.
    const Outcome missing = Attempt(c.build, c.clear != nullptr, c.clear);
    EXPECT_EQ(missing.error, c.missing);
    // No Debug line for a missing builder (among fakes, others log theirs).
    if (c.clear)
    {
      // Among fakes other create steps log their lines, so only the absence of this case's own
      // line is checked, counted by exact text.
      EXPECT_EQ(std::count(missing.debug.begin(), missing.debug.end(), c.debug), 0);
    }
    else
    {
      // With an empty registry the refusal comes before any Debug line, since a "using registered
      // builder" line appears only once a builder is found.
      EXPECT_TRUE(missing.debug.empty());
    }
    if (c.debug.empty())
    {
      continue;
    }
    // Second run with every slot faked: the build has to succeed.
    const Outcome filled = Attempt(c.build);
    EXPECT_EQ(filled.error, "");
    ASSERT_FALSE(filled.debug.empty());
    // For a processor the last line is its own, because its exporter is built and logged first.
    // For a composite it is the visit of the tree, because "CreateCompositeSampler()" is logged
    // before the tree is visited.
    EXPECT_EQ(filled.debug.back(), c.debug);
  }
}

// Sub-components are built first, in a fixed order, so the first missing
// builder in that order is the one reported.
TEST(TraceBuilderUtilsTest, OrderOfSubBuilds)
{
  // Empty registry, all five cases null: the default root comes first.
  std::unique_ptr<SamplerConfiguration> all_null =
      Record<ParentBasedSamplerConfiguration>([](auto &m) { m.root.reset(); });
  // All five parent-based cases are null and the registry is empty: the always-on default for the
  // root is built and reported before the parent-based slot is read.
  EXPECT_EQ(Attempt(Sampler(all_null), false).error, "No builder for AlwaysOnSampler");

  // Only root set: its sampler, then the defaults of the four parent cases,
  // then the parent-based builder with all five.
  std::unique_ptr<SamplerConfiguration> root_only = Record<ParentBasedSamplerConfiguration>(
      [](auto &m) { m.root = Record<ProbabilitySamplerConfiguration>(); });
  // The root's probability sampler, then the always-on and always-off defaults of the four parent
  // cases in pairs, then the parent-based builder with all five.
  EXPECT_EQ(Attempt(Sampler(root_only)).calls,
            (CallLog{"Probability", "AlwaysOn", "AlwaysOff", "AlwaysOn", "AlwaysOff",
                     "ParentBased(sampler sampler sampler sampler sampler)"}));

  // A batch processor whose exporter and own builder are both missing
  // reports the exporter.
  auto batch_record      = std::make_unique<BatchSpanProcessorConfiguration>();
  batch_record->exporter = std::make_unique<NwpHttpSpanExporterConfiguration>();
  const std::unique_ptr<SpanProcessorConfiguration> batch = std::move(batch_record);
  // Both slots are empty, and the exporter is reported because it is built first.
  EXPECT_EQ(Attempt(Processor(batch), false).error, "No http builder for NwpHttpSpanExporter");
  // With fakes the exporter is built before the batch processor receives it.
  EXPECT_EQ(Attempt(Processor(batch)).calls, (CallLog{"Http", "Batch(exporter)"}));

  // Jaeger remote: its own slot first; then an always-on initial sampler.
  const auto jaeger = Record<JaegerRemoteSamplerConfiguration>(
      [](auto &m) { m.initial_sampler = Record<AlwaysOffSamplerConfiguration>(); });
  // With an empty registry the jaeger slot is checked before anything else is built.
  const Outcome missing = Attempt(Sampler(jaeger), false);
  EXPECT_EQ(missing.error, "No builder for JaegerRemoteSampler");
  // The log shows "AlwaysOn" although the record sets an always-off initial sampler, so the
  // initial sampler passed to the jaeger builder is always-on.
  EXPECT_EQ(Attempt(Sampler(jaeger)).calls, (CallLog{"AlwaysOn", "JaegerRemote(sampler)"}));
  Registry standard;
  // The default builders, whose jaeger remote builder refuses to build.
  RegisterDefaultTraceBuilders(&standard);
  LogCapture log;
  try
  {
    // The always-on initial sampler is built and the jaeger builder is found; then that builder
    // throws.
    TraceBuilderUtils::CreateSampler(&standard, jaeger);
    ADD_FAILURE() << "jaeger remote built";
  }
  catch (const UnsupportedException &e)
  {
    EXPECT_EQ(std::string(e.what()), "JaegerRemoteSampler not supported");
  }
  // Both Debug lines are logged, so a create step logs its line when it finds the builder, before
  // calling it.
  EXPECT_EQ(log.Lines(LogCapture::LogLevel::Debug),
            (std::vector<std::string>{"CreateAlwaysOnSampler() using registered builder",
                                      "CreateJaegerRemoteSampler() using registered builder"}));
}

// A builder's null product passes through the create steps unchanged.
TEST(TraceBuilderUtilsTest, NullProductPassesThrough)
{
  // A registry holding only an always-on fake that returns null.
  Registry registry;
  registry.SetAlwaysOnSamplerBuilder(
      std::make_unique<Fake<AlwaysOnSamplerBuilder, S, AlwaysOnSamplerConfiguration>>(
          "AlwaysOn", &Ignored(), [] { return nullptr; }));
  const auto always_on = Record<AlwaysOnSamplerConfiguration>();
  // CreateSampler hands back the null product unchanged. The provider builder is the one that
  // refuses nulls (see NullsAreRefused).
  EXPECT_EQ(TraceBuilderUtils::CreateSampler(&registry, always_on), nullptr);
}

TEST(ComposableSamplerBuilderTest, DepthLimit)
{
  // Nine thresholds around the leaf make ten composable levels, which is still allowed.
  const auto nine     = Composite(ParentThresholdChain(9));  // ten levels with the leaf
  const Outcome built = Attempt(Sampler(nine));
  EXPECT_EQ(built.error, "");
  EXPECT_EQ(built.calls.front(), "CAlwaysOn");
  // The calls are the leaf first, then the nine thresholds from the inside out, then the
  // composite: 1 + 9 + 1 = 11.
  EXPECT_EQ(built.calls.size(), 11u);  // leaf, nine thresholds, composite

  const auto ten        = Composite(ParentThresholdChain(10));
  // Eleven levels go one over the limit of ten.
  const Outcome refused = Attempt(Sampler(ten));
  EXPECT_EQ(refused.error, "Composable sampler nesting depth exceeds 10");
  // No calls at all: the depth of the whole tree is checked before any builder runs, not during
  // the build.
  EXPECT_TRUE(refused.calls.empty());  // refused before any builder

  // Rules count as a level too.
  auto rules = std::make_unique<ComposableRuleBasedSamplerConfiguration>();
  // Rule-based level, nine thresholds and the leaf make eleven levels, so the rule's sampler
  // counts as one level below the rule-based sampler.
  rules->rules.push_back(Rule(ParentThresholdChain(9)));
  const auto rule_ten = Composite(std::move(rules));
  EXPECT_EQ(Attempt(Sampler(rule_ten)).error, "Composable sampler nesting depth exceeds 10");
}

TEST(ComposableSamplerBuilderTest, MessagesAndOrder)
{
  // A parent threshold over always-off, with neither slot filled: the leaf
  // is reported before the parent threshold's slot is read.
  auto over_off        = std::make_unique<ComposableParentThresholdSamplerConfiguration>();
  over_off->root       = std::make_unique<ComposableAlwaysOffSamplerConfiguration>();
  const auto threshold = Composite(std::move(over_off));
  // The build step ignores Attempt's registry and uses its own, holding only the composite fake.
  // Attempt still supplies the log capture and the catch.
  Outcome outcome      = Attempt(
      [&](const Registry *)
      {
        Registry registry;
        registry.SetCompositeSamplerBuilder(std::make_unique<FakeComposite>(&Ignored()));
        TraceBuilderUtils::CreateSampler(&registry, threshold);
      },
      false);
  // The root is built before the threshold's own slot is read, so the leaf's missing builder is
  // reported even though the threshold's slot is empty too.
  EXPECT_EQ(outcome.error, "No builder for ComposableAlwaysOffSampler");

  auto extension  = std::make_unique<ExtensionComposableSamplerConfiguration>();
  extension->name = "my_composable";
  const auto ext  = Composite(std::move(extension));
  outcome         = Attempt(Sampler(ext));
  // The message names the extension's own name.
  EXPECT_EQ(outcome.error, "No builder for extension composable sampler my_composable");

  // A parent threshold without root (a program-filled model) gets the
  // always-on default directly: no Debug line for it.
  const auto rootless =
      Composite(std::make_unique<ComposableParentThresholdSamplerConfiguration>());
  // With no root the always-on default is made directly through the composable always-on builder,
  // so the call shows but no visit line is logged for it.
  outcome = Attempt(Sampler(rootless));
  EXPECT_EQ(outcome.calls, (CallLog{"CAlwaysOn", "CParentThreshold(ComposableAlwaysOnSampler)",
                                    "Composite(ComposableAlwaysOnSampler)"}));
  // Only the composite's line and the threshold's visit line appear, in that order.
  EXPECT_EQ(outcome.debug, (std::vector<std::string>{
                               "CreateCompositeSampler() using registered builder",
                               "VisitComposableParentThreshold() using registered builder"}));

  // A rule without sampler (and a null rule) keeps its position as null,
  // with one Warning each.
  auto rules = std::make_unique<ComposableRuleBasedSamplerConfiguration>();
  // Four entries: a probability rule, a rule with no sampler, a null rule, and an always-off rule.
  rules->rules.push_back(Rule(std::make_unique<ComposableProbabilitySamplerConfiguration>()));
  rules->rules.push_back(Rule(nullptr));
  rules->rules.push_back(nullptr);
  rules->rules.push_back(Rule(std::make_unique<ComposableAlwaysOffSamplerConfiguration>()));
  const auto rule_based = Composite(std::move(rules));
  // Only the two rules with samplers call a fake. Their products are MakeComposable's always-on
  // samplers, hence the descriptions in the bracket.
  outcome               = Attempt(Sampler(rule_based));
  EXPECT_EQ(outcome.calls,
            (CallLog{"CProbability", "CAlwaysOff",
                     "CRuleBased([ComposableAlwaysOnSampler,null,null,ComposableAlwaysOnSampler])",
                     "Composite(ComposableAlwaysOnSampler)"}));
  // One Warning for the rule without a sampler and one for the null rule, with the same text.
  EXPECT_EQ(outcome.warnings, (std::vector<std::string>{"Ignoring a rule with no sampler",
                                                        "Ignoring a rule with no sampler"}));
}

TEST(DefaultTraceBuildersTest, RegistrationFillsTheSixteenSlots)
{
  // Only the default trace builders are registered.
  Registry registry;
  RegisterDefaultTraceBuilders(&registry);
  // These sixteen slots are filled by the default registration.
  EXPECT_NE(registry.GetAlwaysOnSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetAlwaysOffSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetTraceIdRatioBasedSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetProbabilitySamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetParentBasedSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetJaegerRemoteSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetBatchSpanProcessorBuilder(), nullptr);
  EXPECT_NE(registry.GetSimpleSpanProcessorBuilder(), nullptr);
  EXPECT_NE(registry.GetTracerConfiguratorBuilder(), nullptr);
  EXPECT_NE(registry.GetComposableAlwaysOnSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetComposableAlwaysOffSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetComposableProbabilitySamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetComposableParentThresholdSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetComposableRuleBasedSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetCompositeSamplerBuilder(), nullptr);
  EXPECT_NE(registry.GetTracerProviderBuilder(), nullptr);

  // Exporter slots, extension slots and the meter provider slot stay empty, so exporters have to
  // be registered separately (as NullsAreRefused does for the console slot).
  EXPECT_EQ(registry.GetNwpHttpSpanBuilder(), nullptr);
  EXPECT_EQ(registry.GetNwpGrpcSpanBuilder(), nullptr);
  EXPECT_EQ(registry.GetNwpFileSpanBuilder(), nullptr);
  EXPECT_EQ(registry.GetConsoleSpanBuilder(), nullptr);
  EXPECT_EQ(registry.GetExtensionSamplerBuilder("always_on"), nullptr);
  EXPECT_EQ(registry.GetExtensionSpanProcessorBuilder("batch"), nullptr);
  EXPECT_EQ(registry.GetMeterProviderBuilder(), nullptr);
}

// What the default builders make of their records.
TEST(DefaultTraceBuildersTest, Products)
{
  // Every product below comes from the default builders.
  Registry registry;
  RegisterDefaultTraceBuilders(&registry);

  const struct
  {
    std::unique_ptr<SamplerConfiguration> model;
    std::string description;
  } samplers[] = {
      {Record<AlwaysOnSamplerConfiguration>(), "AlwaysOnSampler"},
      {Record<AlwaysOffSamplerConfiguration>(), "AlwaysOffSampler"},
      {Record<TraceIdRatioBasedSamplerConfiguration>([](auto &m) { m.ratio = 0.25; }),
       "TraceIdRatioBased{0.25}"},
      {Record<ProbabilitySamplerConfiguration>([](auto &m) { m.ratio = 0.5; }),
       "ProbabilitySampler{0.5}"},
      {Record<ParentBasedSamplerConfiguration>(), "ParentBased{AlwaysOnSampler}"},
      {Composite(ParentThresholdChain(1)),
       "CompositeSampler{ComposableParentThresholdSampler{ComposableAlwaysOnSampler}}"},
  };
  // Each record goes through CreateSampler, and the description shows the ratio or the nested
  // samplers, e.g. "TraceIdRatioBased{0.25}". A parent-based record with default fields gets an
  // always-on root.
  for (const auto &c : samplers)
  {
    EXPECT_EQ(TraceBuilderUtils::CreateSampler(&registry, c.model)->GetDescription(),
              c.description);
  }

  // The rule-based builder: one predicated sampler per rule with a sampler,
  // in order, with the rule's conditions and flags.
  ComposableRuleBasedSamplerConfiguration rules;
  // The builder is called directly here. The samplers are passed separately, so the rules' own
  // sampler fields stay null.
  auto first = Rule(nullptr);
  first->attribute_values =
      std::make_unique<ComposableRuleBasedSamplerRuleAttributeValuesConfiguration>();
  first->attribute_values->key    = "http.route";
  first->attribute_values->values = {"/healthz"};
  first->span_kinds.server        = true;
  first->parent.none              = true;
  auto third                      = Rule(nullptr);
  third->attribute_patterns =
      std::make_unique<ComposableRuleBasedSamplerRuleAttributePatternsConfiguration>();
  third->attribute_patterns->key      = "server.address";
  third->attribute_patterns->included = {"*.example.com"};
  third->attribute_patterns->excluded = {"sandbox.*"};
  third->parent.remote                = true;
  third->span_kinds.consumer          = true;
  rules.rules.push_back(std::move(first));
  rules.rules.push_back(Rule(nullptr));
  rules.rules.push_back(std::move(third));
  rules.rules.push_back(Rule(nullptr));  // no conditions, no flags
  // One sampler per rule, by position. The second rule's sampler is null, so that rule is dropped
  // and four rules give three predicated samplers.
  std::vector<UC> rule_samplers;
  rule_samplers.push_back(std::make_unique<sdk_trace::ComposableAlwaysOffSampler>());
  rule_samplers.push_back(nullptr);
  rule_samplers.push_back(std::make_unique<sdk_trace::ComposableAlwaysOnSampler>());
  rule_samplers.push_back(std::make_unique<sdk_trace::ComposableAlwaysOnSampler>());
  const auto built =
      registry.GetComposableRuleBasedSamplerBuilder()->Build(&rules, std::move(rule_samplers));
  // A reference dynamic_cast throws std::bad_cast if the product is of another type, which fails
  // the test.
  const auto &rule_based = dynamic_cast<const sdk_trace::ComposableRuleBasedSampler &>(*built);
  ASSERT_EQ(rule_based.rules().size(), 3u);
  // rules()[0] comes from the first rule: attribute values, server kind and no parent, with every
  // other flag off.
  const auto &options1 =
      dynamic_cast<const sdk_trace::RuleBasedPredicate &>(*rule_based.rules()[0].predicate)
          .options();
  ASSERT_TRUE(options1.attribute_values.has_value());
  EXPECT_EQ(options1.attribute_values->key, "http.route");
  EXPECT_EQ(options1.attribute_values->values, std::vector<std::string>{"/healthz"});
  EXPECT_FALSE(options1.attribute_patterns.has_value());
  EXPECT_TRUE(options1.parent_none && options1.span_kind_server);
  EXPECT_FALSE(options1.parent_remote || options1.parent_local || options1.span_kind_internal ||
               options1.span_kind_client || options1.span_kind_producer ||
               options1.span_kind_consumer);
  EXPECT_EQ(rule_based.rules()[0].sampler->GetDescription(), "ComposableAlwaysOffSampler");
  // rules()[1] comes from the third model rule, because the second was dropped. It keeps the
  // include and exclude patterns, the remote parent flag and the consumer kind.
  const auto &options3 =
      dynamic_cast<const sdk_trace::RuleBasedPredicate &>(*rule_based.rules()[1].predicate)
          .options();
  ASSERT_TRUE(options3.attribute_patterns.has_value());
  EXPECT_EQ(options3.attribute_patterns->included, std::vector<std::string>{"*.example.com"});
  EXPECT_EQ(options3.attribute_patterns->excluded, std::vector<std::string>{"sandbox.*"});
  EXPECT_TRUE(options3.parent_remote && options3.span_kind_consumer);
  EXPECT_FALSE(options3.attribute_values.has_value());
  // The fourth rule with no conditions gives a predicate with no attribute condition and every
  // flag off.
  const auto &options4 =
      dynamic_cast<const sdk_trace::RuleBasedPredicate &>(*rule_based.rules()[2].predicate)
          .options();
  EXPECT_FALSE(options4.attribute_values.has_value() || options4.attribute_patterns.has_value());
  EXPECT_FALSE(options4.parent_none || options4.parent_remote || options4.parent_local ||
               options4.span_kind_internal || options4.span_kind_server ||
               options4.span_kind_client || options4.span_kind_producer ||
               options4.span_kind_consumer);

  // No rules: a rule-based sampler over an empty list. Too few samplers: refused.
  ComposableRuleBasedSamplerConfiguration none;
  // No rules and no samplers give a rule-based sampler with an empty rule list.
  const auto empty = registry.GetComposableRuleBasedSamplerBuilder()->Build(&none, {});
  EXPECT_TRUE(dynamic_cast<const sdk_trace::ComposableRuleBasedSampler &>(*empty).rules().empty());
  try
  {
    // Four rules but no samplers: the sizes are compared across all rules, including those without
    // a sampler, and the builder throws.
    registry.GetComposableRuleBasedSamplerBuilder()->Build(&rules, {});
    ADD_FAILURE() << "built with too few samplers";
  }
  catch (const UnsupportedException &e)
  {
    EXPECT_EQ(std::string(e.what()), "rule_samplers size does not match rules size");
  }

  // The two fixed composables describe themselves by name only.
  EXPECT_EQ(sdk_trace::ComposableAlwaysOnSampler().GetDescription(), "ComposableAlwaysOnSampler");
  EXPECT_EQ(sdk_trace::ComposableAlwaysOffSampler().GetDescription(), "ComposableAlwaysOffSampler");
  const ComposableProbabilitySamplerConfiguration tenth = []
  {
    ComposableProbabilitySamplerConfiguration m;
    m.ratio = 0.1;
    return m;
  }();
  // The ratio shows in the description.
  EXPECT_EQ(registry.GetComposableProbabilitySamplerBuilder()->Build(&tenth)->GetDescription(),
            "ComposableProbabilitySampler{0.1}");
  // A null model gives ratio 1.
  EXPECT_EQ(registry.GetComposableProbabilitySamplerBuilder()->Build(nullptr)->GetDescription(),
            "ComposableProbabilitySampler{1}");
}

// The batch options come from the record, whatever the environment says.
TEST(DefaultTraceBuildersTest, BatchOptionsFromTheRecordOnly)
{
  ::setenv("NRVT_BATCH_SPAN_MAX_QUEUE_SIZE", "99", 1);
  ::setenv("NRVT_BATCH_SPAN_SCHEDULE_DELAY", "99", 1);
  // The variables are set before the builder is made and used, so any read of the environment, at
  // registration or at build, would see 99.
  Registry registry;
  RegisterDefaultTraceBuilders(&registry);
  BatchSpanProcessorConfiguration model;
  // Only the queue size and the batch size are set. The other options keep their defaults.
  model.max_queue_size        = 10;
  model.max_export_batch_size = 4;
  // The variables are unset right after the build, so later tests do not see them.
  const auto processor = registry.GetBatchSpanProcessorBuilder()->Build(&model, MakeExporter());
  ::unsetenv("NRVT_BATCH_SPAN_MAX_QUEUE_SIZE");
  ::unsetenv("NRVT_BATCH_SPAN_SCHEDULE_DELAY");
  const auto &batch = dynamic_cast<const sdk_trace::BatchSpanProcessor &>(*processor);
  // The record's 10 and 4 are kept rather than 99.
  EXPECT_EQ(batch.options().max_queue_size, 10u);
  EXPECT_EQ(batch.options().max_export_batch_size, 4u);
  // The delay is 5000 and the timeout 30000, not the 99 set in the environment.
  EXPECT_EQ(batch.options().schedule_delay.count(), 5000u);
  EXPECT_EQ(batch.options().export_timeout.count(), 30000u);
}

TEST(DefaultTraceBuildersTest, TracerConfigurator)
{
  Registry registry;
  RegisterDefaultTraceBuilders(&registry);
  TracerConfiguratorConfiguration model;
  // Tracers whose names match no entry are disabled.
  model.default_config.enabled = false;
  model.tracers.push_back({"io.*", {true}});
  // "io.http" is matched by "io.*" first, which enables it, so this later entry never applies.
  model.tracers.push_back({"io.http", {false}});  // the first match decides
  const auto configurator = registry.GetTracerConfiguratorBuilder()->Build(&model);
  const std::pair<std::string, bool> cases[] = {
      {"io.http", true}, {"io.", true}, {"other", false}, {"io", false}};
  for (const auto &[name, enabled] : cases)
  {
    const auto scope = nerivant::sdk::instrumentationscope::InstrumentationScope::Create(name);
    EXPECT_EQ(configurator->ComputeConfig(*scope).IsEnabled(), enabled) << name;
  }
}

// Null sub-components and null model children are refused with a message
// naming the component, never dereferenced or left to crash at the first
// span.
TEST(DefaultTraceBuildersTest, NullsAreRefused)
{
  // The default builders, and spans collected in memory from the console slot.
  auto standard = [](Registry *r)
  {
    // The default builders leave the console slot empty, so spans go to an in-memory store
    // instead.
    RegisterDefaultTraceBuilders(r);
    memory::SetInMemorySpanExporterBuilder(r, memory::SpanExporterSlot::kConsole,
                                           std::make_shared<memory::InMemorySpanData>());
  };
  // The console builder returns null, so the provider's simple processor gets a null exporter.
  auto null_builders = [](Registry *r)
  {
    RegisterDefaultTraceBuilders(r);
    r->SetConsoleSpanBuilder(
        std::make_unique<Fake<ConsoleSpanExporterBuilder, E, ConsoleSpanExporterConfiguration>>(
            "Console", &Ignored(), [] { return nullptr; }));
  };
  // A provider with one simple processor over a console exporter. Each case edits it or changes
  // the registry.
  const auto simple_console = []
  {
    auto provider    = std::make_unique<TracerProviderConfiguration>();
    auto simple      = std::make_unique<SimpleSpanProcessorConfiguration>();
    simple->exporter = std::make_unique<ConsoleSpanExporterConfiguration>();
    provider->processors.push_back(std::move(simple));
    return provider;
  };
  // A default resource. The context must have a resource, but its contents do not matter here.
  const nerivant::sdk::resource::Resource resource;
  const struct
  {
    const char *name;
    std::function<void(Registry *)> registry;
    std::function<void(TracerProviderConfiguration &)> model;
    std::string error;
  } cases[] = {
      {"exporter builder returns null", null_builders, nullptr,
       "ConsoleSpanExporterBuilder returned a null exporter"},
      {"processor without exporter", standard,
       [](TracerProviderConfiguration &m)
       { dynamic_cast<SimpleSpanProcessorConfiguration &>(*m.processors[0]).exporter.reset(); },
       "SimpleSpanProcessor has no exporter"},
      {"batch without exporter", standard,
       [](TracerProviderConfiguration &m)
       { m.processors[0] = std::make_unique<BatchSpanProcessorConfiguration>(); },
       "BatchSpanProcessor has no exporter"},
      {"null processor entry", standard,
       [](TracerProviderConfiguration &m) { m.processors.push_back(nullptr); },
       "TracerProvider has a null processor entry"},
      {"composite without composable sampler", standard,
       [](TracerProviderConfiguration &m)
       { m.sampler = std::make_unique<CompositeSamplerConfiguration>(); },
       "CompositeSampler has no composable sampler"},
      {"sampler builder returns null",
       [&](Registry *r)
       {
         // The model names no sampler, so the default parent-based path calls this builder and its
         // null is refused.
         standard(r);
         r->SetParentBasedSamplerBuilder(
             std::make_unique<Fake<ParentBasedSamplerBuilder, S, ParentBasedSamplerConfiguration,
                                   US, US, US, US, US>>("ParentBased", &Ignored(),
                                                        [] { return nullptr; }));
       },
       nullptr, "ParentBasedSamplerBuilder returned a null sampler"},
      {"always-on builder returns null",
       [&](Registry *r)
       {
         // With no sampler in the model, the default root is the first always-on build, so its
         // null is reported before the parent-based builder runs.
         standard(r);
         r->SetAlwaysOnSamplerBuilder(
             std::make_unique<Fake<AlwaysOnSamplerBuilder, S, AlwaysOnSamplerConfiguration>>(
                 "AlwaysOn", &Ignored(), [] { return nullptr; }));
       },
       nullptr, "AlwaysOnSamplerBuilder returned a null sampler"},
      {"processor builder returns null",
       [&](Registry *r)
       {
         standard(r);
         r->SetSimpleSpanProcessorBuilder(
             std::make_unique<
                 Fake<SimpleSpanProcessorBuilder, P, SimpleSpanProcessorConfiguration, UE>>(
                 "Simple", &Ignored(), [] { return nullptr; }));
       },
       nullptr, "SimpleSpanProcessorBuilder returned a null processor"},
      {"composable builder returns null",
       [&](Registry *r)
       {
         // The always-on composable's null is passed up, and the composite builder is the one to
         // refuse it, so the message names the composite builder.
         standard(r);
         r->SetComposableAlwaysOnSamplerBuilder(
             std::make_unique<
                 Fake<ComposableAlwaysOnSamplerBuilder, C, ComposableAlwaysOnSamplerConfiguration>>(
                 "CAlwaysOn", &Ignored(), [] { return nullptr; }));
       },
       [](TracerProviderConfiguration &m)
       { m.sampler = Composite(std::make_unique<ComposableAlwaysOnSamplerConfiguration>()); },
       "CompositeSamplerBuilder::Build() got a null composable sampler"},
      {"parent threshold root builder returns null",
       [&](Registry *r)
       {
         // Unlike the case above, a parent threshold's root that comes back null is refused at
         // once, with a message naming the root's builder.
         standard(r);
         r->SetComposableAlwaysOffSamplerBuilder(
             std::make_unique<Fake<ComposableAlwaysOffSamplerBuilder, C,
                                   ComposableAlwaysOffSamplerConfiguration>>(
                 "CAlwaysOff", &Ignored(), [] { return nullptr; }));
       },
       [](TracerProviderConfiguration &m)
       {
         auto threshold  = std::make_unique<ComposableParentThresholdSamplerConfiguration>();
         threshold->root = std::make_unique<ComposableAlwaysOffSamplerConfiguration>();
         m.sampler       = Composite(std::move(threshold));
       },
       "ComposableAlwaysOffSamplerBuilder returned a null sampler"},
      {"extension sampler builder returns null",
       [&](Registry *r)
       {
         // The extension sampler's message includes its name.
         standard(r);
         r->SetExtensionSamplerBuilder(
             "mine",
             std::make_unique<Fake<ExtensionSamplerBuilder, S, ExtensionSamplerConfiguration>>(
                 "Mine", &Ignored(), [] { return nullptr; }));
       },
       [](TracerProviderConfiguration &m)
       { m.sampler = Record<ExtensionSamplerConfiguration>([](auto &e) { e.name = "mine"; }); },
       "ExtensionSamplerBuilder returned a null sampler for mine"},
      {"tracer configurator builder returns null",
       [&](Registry *r)
       {
         standard(r);
         r->SetTracerConfiguratorBuilder(
             std::make_unique<Fake<TracerConfiguratorBuilder, sdk_trace::TracerConfigurator,
                                   TracerConfiguratorConfiguration>>("Configurator", &Ignored(),
                                                                     [] { return nullptr; }));
       },
       nullptr, "TracerConfiguratorBuilder returned a null configurator"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh registry per case, so one case's change does not reach the next.
    Registry registry;
    c.registry(&registry);
    auto model = simple_console();
    if (c.model)
    {
      c.model(*model);
    }
    try
    {
      // The third context field holds the root attribute limits. It is null here, so the defaults
      // apply.
      registry.GetTracerProviderBuilder()->Build({&registry, &resource, nullptr}, model.get());
      // Only reached if Build returns. Every case expects a refusal.
      ADD_FAILURE() << "built";
    }
    catch (const UnsupportedException &e)
    {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// A context without registry or resource, or a null model, fails before
// any builder is called.
TEST(TracerProviderBuilderTest, ContextMustHaveRegistryAndResource)
{
  CallLog calls;
  Registry registry;
  RegisterDefaultTraceBuilders(&registry);
  // Filling after the default registration replaces every builder below the provider with a
  // recording fake, so any call shows in `calls`.
  FillWithFakes(&registry, &calls);  // recording fakes below the default provider builder
  const nerivant::sdk::resource::Resource resource;
  TracerProviderConfiguration model;
  auto simple      = std::make_unique<SimpleSpanProcessorConfiguration>();
  simple->exporter = std::make_unique<ConsoleSpanExporterConfiguration>();
  model.processors.push_back(std::move(simple));
  const struct
  {
    // The context is registry, resource, then root attribute limits.
    TracerProviderBuilderContext context;
    const TracerProviderConfiguration *model;
    std::string error;
  } cases[] = {
      {{nullptr, &resource, nullptr},
       &model,
       "TracerProviderBuilderContext must have non-null registry and resource."},
      {{&registry, nullptr, nullptr},
       &model,
       "TracerProviderBuilderContext must have non-null registry and resource."},
      {{&registry, &resource, nullptr}, nullptr, "TracerProviderBuilder::Build() got a null model"},
  };
  for (const auto &c : cases)
  {
    try
    {
      // Each case fails before any builder below the provider is called.
      registry.GetTracerProviderBuilder()->Build(c.context, c.model);
      ADD_FAILURE() << "built";
    }
    catch (const UnsupportedException &e)
    {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  // gtest evaluates the streamed message only when the check fails, so front() is read only when
  // `calls` has an entry.
  EXPECT_TRUE(calls.empty()) << calls.front();
  // The same registry and model with a proper context do call them.
  EXPECT_NE(registry.GetTracerProviderBuilder()->Build({&registry, &resource, nullptr}, &model),
            nullptr);
  // The build went through the fakes.
  EXPECT_FALSE(calls.empty());
}

// Without a sampler the provider gets a parent-based one built through the
// registry; the tracer configurator builder is called even when the file
// names none.
TEST(TracerProviderBuilderTest, DefaultsGoThroughTheRegistry)
{
  const nerivant::sdk::resource::Resource resource;
  TracerProviderConfiguration model;
  // No sampler in the model.
  model.sampler.reset();
  CallLog calls;
  // The default provider and configurator builders over recording samplers.
  Registry mixed;
  // Default provider and configurator builders, with the three sampler slots the default path uses
  // replaced by recording fakes.
  RegisterDefaultTraceBuilders(&mixed);
  mixed.SetAlwaysOnSamplerBuilder(
      std::make_unique<Fake<AlwaysOnSamplerBuilder, S, AlwaysOnSamplerConfiguration>>(
          "AlwaysOn", &calls, MakeSampler));
  mixed.SetAlwaysOffSamplerBuilder(
      std::make_unique<Fake<AlwaysOffSamplerBuilder, S, AlwaysOffSamplerConfiguration>>(
          "AlwaysOff", &calls, MakeSampler));
  mixed.SetParentBasedSamplerBuilder(
      std::make_unique<
          Fake<ParentBasedSamplerBuilder, S, ParentBasedSamplerConfiguration, US, US, US, US, US>>(
          "ParentBased", &calls, MakeSampler));
  mixed.SetTracerConfiguratorBuilder(std::make_unique<RecordingConfiguratorBuilder>(&calls));
  // Registering logs nothing, but the log is cleared so that only the build's calls are compared.
  calls.clear();
  // The first AlwaysOn is the default root. The next four are the defaults of the parent cases, as
  // in OrderOfSubBuilds, and then the configurator is called.
  EXPECT_NE(mixed.GetTracerProviderBuilder()->Build({&mixed, &resource, nullptr}, &model), nullptr);
  // Without a configurator in the model: every tracer enabled, no conditions.
  EXPECT_EQ(calls, (CallLog{"AlwaysOn", "AlwaysOn", "AlwaysOff", "AlwaysOn", "AlwaysOff",
                            "ParentBased(sampler sampler sampler sampler sampler)",
                            "Configurator(enabled=true tracers=0)"}));

  // Without a configurator builder the build fails, even though the model names no configurator.
  mixed.SetTracerConfiguratorBuilder(nullptr);
  try
  {
    mixed.GetTracerProviderBuilder()->Build({&mixed, &resource, nullptr}, &model);
    ADD_FAILURE() << "built without a tracer configurator builder";
  }
  catch (const UnsupportedException &e)
  {
    EXPECT_EQ(std::string(e.what()), "No builder for TracerConfigurator");
  }
}

// The span limits of the provider: span "limits" first, then the root
// "attribute_limits" (its count reduced to 32 bits), then 128 and no
// value length limit. Checked on what a span keeps.
TEST(TracerProviderBuilderTest, SpanLimits)
{
  struct Kept
  {
    // What one span should keep: attribute, event and link counts, attributes per event and per
    // link, and the kept length of the 300-character value.
    std::size_t attributes, events, links, event_attributes, link_attributes, length;
  };
  const struct
  {
    const char *name;
    std::function<void(SpanLimitsConfiguration &)> span;
    std::function<void(AttributeLimitsConfiguration &)> root;
    Kept kept;
  } cases[] = {
      {"neither", nullptr, nullptr, {128, 128, 128, 2, 2, 300}},
      {"root count above 32 bits",  // 2^32 + 5: cut to 32 bits it would keep 5
       nullptr,
       [](auto &l) { l.attribute_count_limit = 4294967301ULL; },
       {130, 128, 128, 2, 2, 300}},
      {"span count wins",
       [](auto &l) { l.attribute_count_limit = 10; },
       [](auto &l) { l.attribute_count_limit = 20; },
       {10, 128, 128, 2, 2, 300}},
      {"root count when the span has none",
       [](auto &l) { l.event_count_limit = 128; },
       [](auto &l) { l.attribute_count_limit = 20; },
       {20, 128, 128, 2, 2, 300}},
      {"root value length",
       nullptr,
       [](auto &l) { l.attribute_value_length_limit = 3; },
       {128, 128, 128, 2, 2, 3}},
      {"span value length wins",
       [](auto &l) { l.attribute_value_length_limit = 5; },
       [](auto &l) { l.attribute_value_length_limit = 3; },
       {128, 128, 128, 2, 2, 5}},
      {"event and link limits",
       [](auto &l)
       {
         l.event_count_limit           = 1;
         l.link_count_limit            = 2;
         l.event_attribute_count_limit = 1;
         l.link_attribute_count_limit  = 0;
       },
       nullptr,
       {128, 1, 2, 1, 0, 300}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    Registry registry;
    RegisterDefaultTraceBuilders(&registry);
    auto data = std::make_shared<memory::InMemorySpanData>();
    memory::SetInMemorySpanExporterBuilder(&registry, memory::SpanExporterSlot::kConsole, data);
    TracerProviderConfiguration model;
    auto simple      = std::make_unique<SimpleSpanProcessorConfiguration>();
    simple->exporter = std::make_unique<ConsoleSpanExporterConfiguration>();
    model.processors.push_back(std::move(simple));
    if (c.span)
    {
      // Span limits are made only when the case sets some. In the other cases the model has none,
      // and the root limits or the defaults apply.
      model.limits = std::make_unique<SpanLimitsConfiguration>();
      c.span(*model.limits);
    }
    AttributeLimitsConfiguration root;
    if (c.root)
    {
      c.root(root);
    }
    const nerivant::sdk::resource::Resource resource;
    // Root attribute limits go in the context only when the case sets them.
    const auto provider = registry.GetTracerProviderBuilder()->Build(
        {&registry, &resource, c.root ? &root : nullptr}, &model);

    const std::string long_text(300, 'x');
    // Two attributes used on every link and event, so the per-event and per-link counts can be 0,
    // 1 or 2.
    const std::map<std::string, nerivant::common::AttributeValue> pair = {{"p", 1}, {"q", 2}};
    using Links = std::vector<std::pair<nerivant::trace::SpanContext, decltype(pair)>>;
    Links links;
    // Every link uses the same span context built from these ids.
    const std::uint8_t trace_id[16] = {1};
    const std::uint8_t span_id[8]   = {1};
    // 130 links, two more than the default limit of 128.
    for (int i = 0; i < 130; ++i)
    {
      links.emplace_back(nerivant::trace::SpanContext(nerivant::trace::TraceId(trace_id),
                                                      nerivant::trace::SpanId(span_id),
                                                      nerivant::trace::TraceFlags(1), true),
                         pair);
    }
    // Started with no attributes and all 130 links.
    auto span = provider->GetTracer("t")->StartSpan(
        "s", nerivant::common::KeyValueIterableView<decltype(pair)>({}),
        nerivant::trace::SpanContextKeyValueIterableView<Links>(links));
    // Set first, so under a count limit of 10 it is among those kept, which the length check below
    // relies on.
    span->SetAttribute("long", long_text);
    // a1 to a129 add 129 attributes, 130 in all with "long".
    for (int i = 1; i < 130; ++i)
    {
      span->SetAttribute("a" + std::to_string(i), i);
    }
    // 130 events, each with the two attributes.
    for (int i = 0; i < 130; ++i)
    {
      span->AddEvent("e", nerivant::common::KeyValueIterableView<decltype(pair)>(pair));
    }
    span->End();
    const auto spans = data->GetSpans();
    ASSERT_EQ(spans.size(), 1u);
    const auto &d = spans[0];
    EXPECT_EQ(d.GetAttributes().size(), c.kept.attributes);
    // The drop count mirrors the kept count, e.g. 130 - 10 = 120 when the span's limit of 10
    // applies.
    EXPECT_EQ(d.GetDroppedAttributesCount(), 130 - c.kept.attributes);
    EXPECT_EQ(std::get<std::string>(*d.GetAttribute("long")).size(), c.kept.length);
    ASSERT_EQ(d.GetEvents().size(), c.kept.events);
    // Every case keeps at least one event, so the first can be read.
    EXPECT_EQ(d.GetEvents()[0].attributes.size(), c.kept.event_attributes);
    ASSERT_EQ(d.GetLinks().size(), c.kept.links);
    // Every case keeps at least two links, so the first can be read.
    EXPECT_EQ(d.GetLinks()[0].attributes.size(), c.kept.link_attributes);
  }
}
