/*
 * Builds the trace SDK's samplers, span exporters, span processors and tracer configurator from
 * configuration records, each through a builder taken from a Registry. The TraceBuilderUtils entry
 * points go through Dispatch, which hands a record to a one-shot visitor whose Visit method calls
 * the matching Create* function and leaves the product in its result field. CreateTyped and
 * CreateNamed hold the shared steps: refuse a missing builder with UnsupportedException, log a
 * Debug line, then call Build. Nested records recurse: parent-based children and processor
 * exporters re-enter TraceBuilderUtils, and composable samplers descend through
 * ComposableSamplerBuilder under a depth limit. SlotNamer supplies the null-product messages
 * declared in trace_builder_messages.h.
 */
#include "nerivant/sdk/configuration/trace_builder_utils.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/always_off_sampler_configuration.h"
#include "nerivant/sdk/configuration/always_on_sampler_configuration.h"
#include "nerivant/sdk/configuration/batch_span_processor_configuration.h"
#include "nerivant/sdk/configuration/composable_always_off_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_always_on_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_parent_threshold_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_probability_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_rule_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/composable_sampler_configuration_visitor.h"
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
#include "nerivant/sdk/configuration/parent_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/probability_sampler_configuration.h"
#include "nerivant/sdk/configuration/sampler_configuration_visitor.h"
#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"
#include "nerivant/sdk/configuration/span_exporter_configuration_visitor.h"
#include "nerivant/sdk/configuration/span_processor_configuration_visitor.h"
#include "nerivant/sdk/configuration/trace_id_ratio_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "trace_builder_messages.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using sdk::trace::ComposableSampler;
using sdk::trace::Sampler;
using sdk::trace::SpanExporter;
using sdk::trace::SpanProcessor;

// Composable samplers nest at most this deep below a composite sampler.
constexpr std::uint64_t kMaxComposableDepth = 10;

// The records that stand for an absent child, made once for the process.
const AlwaysOnSamplerConfiguration kDefaultAlwaysOn;
const AlwaysOffSamplerConfiguration kDefaultAlwaysOff;
// Used as the root of a parent-threshold sampler whose root record is unset.
const ComposableAlwaysOnSamplerConfiguration kDefaultComposableAlwaysOn;

// The builder `builder`, or an UnsupportedException with `missing`.
template <class Builder>
const Builder &Require(const Builder *builder, const char *missing)
{
  // Returns a reference, so a caller can check the slot early and build later, as
  // CreateJaegerRemoteSampler does.
  if (builder == nullptr)
  {
    throw UnsupportedException(missing);
  }
  return *builder;
}

// One typed create step: the slot's builder, the Debug line, the build.
template <class Builder, class Model, class... Parts>
auto CreateTyped(const Builder *builder,
                 const char *missing,
                 const char *debug_line,
                 const Model *model,
                 Parts &&...parts)
{
  // The builder is checked before the Debug line is written, so the log shows only steps that
  // reach Build. Extra parts, such as children or exporters, follow the model in the order given.
  const Builder &found = Require(builder, missing);
  NRVT_LOG_DEBUG(debug_line);
  return found.Build(model, std::forward<Parts>(parts)...);
}

// One extension create step: the builder registered under the record's name.
template <class Builder, class Model>
auto CreateNamed(const Builder *builder,
                 const char *missing_prefix,
                 const char *debug_prefix,
                 const Model *model)
{
  // The record's name ends both texts: for an extension sampler named s1 the error reads
  // "CreateExtensionSampler() no builder for s1". model must be non-null because its name is read.
  if (builder == nullptr)
  {
    throw UnsupportedException(missing_prefix + model->name);
  }
  NRVT_LOG_DEBUG(debug_prefix << model->name);
  return builder->Build(model);
}

// registry is dereferenced without a check in every Create* function here, so callers must pass a
// valid one.
std::unique_ptr<Sampler> CreateAlwaysOffSampler(const Registry *registry,
                                                const AlwaysOffSamplerConfiguration *model)
{
  return CreateTyped(registry->GetAlwaysOffSamplerBuilder(), "No builder for AlwaysOffSampler",
                     "CreateAlwaysOffSampler() using registered builder", model);
}

// Also serves the defaults of parent-based children and Jaeger's initial sampler, so a missing
// always-on builder fails those steps too.
std::unique_ptr<Sampler> CreateAlwaysOnSampler(const Registry *registry,
                                               const AlwaysOnSamplerConfiguration *model)
{
  return CreateTyped(registry->GetAlwaysOnSamplerBuilder(), "No builder for AlwaysOnSampler",
                     "CreateAlwaysOnSampler() using registered builder", model);
}

std::unique_ptr<Sampler> CreateJaegerRemoteSampler(const Registry *registry,
                                                   const JaegerRemoteSamplerConfiguration *model)
{
  // The Jaeger slot is checked before the initial sampler is built, so a missing Jaeger builder is
  // reported first; a missing always-on builder then fails the whole step.
  const auto &builder =
      Require(registry->GetJaegerRemoteSamplerBuilder(), "No builder for JaegerRemoteSampler");
  // The initial sampler is always-on; the builder may read the model's own.
  auto initial = CreateAlwaysOnSampler(registry, &kDefaultAlwaysOn);
  NRVT_LOG_DEBUG("CreateJaegerRemoteSampler() using registered builder");
  return builder.Build(model, std::move(initial));
}

// A child of a parent-based sampler: its record when set, else the default
// of its case through the registry.
std::unique_ptr<Sampler> CreateParentCase(const Registry *registry,
                                          const std::unique_ptr<SamplerConfiguration> &model,
                                          bool sampled_case)
{
  if (model)
  {
    // A set child goes through the public entry point, so it can be any sampler kind, including
    // another parent-based one.
    return TraceBuilderUtils::CreateSampler(registry, model);
  }
  return sampled_case ? CreateAlwaysOnSampler(registry, &kDefaultAlwaysOn)
                      : CreateAlwaysOffSampler(registry, &kDefaultAlwaysOff);
}

std::unique_ptr<Sampler> CreateParentBasedSampler(const Registry *registry,
                                                  const ParentBasedSamplerConfiguration *model)
{
  // The root and both sampled cases default to always on, and both not-sampled cases to always
  // off. All five are built before the parent-based slot is read, so an error in a child surfaces
  // first.
  auto root                  = CreateParentCase(registry, model->root, true);
  auto remote_parent_sampled = CreateParentCase(registry, model->remote_parent_sampled, true);
  auto remote_parent_not_sampled =
      CreateParentCase(registry, model->remote_parent_not_sampled, false);
  auto local_parent_sampled = CreateParentCase(registry, model->local_parent_sampled, true);
  auto local_parent_not_sampled =
      CreateParentCase(registry, model->local_parent_not_sampled, false);
  // The five children reach Build in this order: root, remote sampled, remote not sampled, local
  // sampled, local not sampled.
  return CreateTyped(registry->GetParentBasedSamplerBuilder(), "No builder for ParentBasedSampler",
                     "CreateParentBasedSampler() using registered builder", model, std::move(root),
                     std::move(remote_parent_sampled), std::move(remote_parent_not_sampled),
                     std::move(local_parent_sampled), std::move(local_parent_not_sampled));
}

std::unique_ptr<Sampler> CreateProbabilitySampler(const Registry *registry,
                                                  const ProbabilitySamplerConfiguration *model)
{
  return CreateTyped(registry->GetProbabilitySamplerBuilder(), "No builder for ProbabilitySampler",
                     "CreateProbabilitySampler() using registered builder", model);
}

std::unique_ptr<Sampler> CreateTraceIdRatioBasedSampler(
    const Registry *registry,
    const TraceIdRatioBasedSamplerConfiguration *model)
{
  return CreateTyped(registry->GetTraceIdRatioBasedSamplerBuilder(),
                     "No builder for TraceIdRatioBasedSampler",
                     "CreateTraceIdRatioBasedSampler() using registered builder", model);
}

std::unique_ptr<Sampler> CreateExtensionSampler(const Registry *registry,
                                                const ExtensionSamplerConfiguration *model)
{
  // The slot is chosen by model->name, and CreateNamed reads the same name for its texts.
  return CreateNamed(registry->GetExtensionSamplerBuilder(model->name),
                     "CreateExtensionSampler() no builder for ",
                     "CreateExtensionSampler() using registered builder ", model);
}

// Builds a tree of composable samplers, one visitor per level, refusing to
// go deeper than kMaxComposableDepth.
class ComposableSamplerBuilder final : public ComposableSamplerConfigurationVisitor
{
public:
  // depth is this visitor's level in the tree; CreateCompositeSampler starts it at 1.
  ComposableSamplerBuilder(const Registry *registry_in, std::uint64_t depth_in)
      : registry(registry_in), depth(depth_in)
  {
  }

  // Leaf composable kinds build no children, so they never consult depth.
  void VisitComposableAlwaysOff(const ComposableAlwaysOffSamplerConfiguration *model) override
  {
    result = CreateTyped(registry->GetComposableAlwaysOffSamplerBuilder(),
                         "No builder for ComposableAlwaysOffSampler",
                         "VisitComposableAlwaysOff() using registered builder", model);
  }

  void VisitComposableAlwaysOn(const ComposableAlwaysOnSamplerConfiguration *model) override
  {
    result = CreateTyped(registry->GetComposableAlwaysOnSamplerBuilder(),
                         "No builder for ComposableAlwaysOnSampler",
                         "VisitComposableAlwaysOn() using registered builder", model);
  }

  void VisitComposableProbability(const ComposableProbabilitySamplerConfiguration *model) override
  {
    result = CreateTyped(registry->GetComposableProbabilitySamplerBuilder(),
                         "No builder for ComposableProbabilitySampler",
                         "VisitComposableProbability() using registered builder", model);
  }

  void VisitComposableParentThreshold(
      const ComposableParentThresholdSamplerConfiguration *model) override
  {
    std::unique_ptr<ComposableSampler> root;
    if (model->root)
    {
      root = BuildChild(*model->root);
    }
    else
    {
      // Only a program-filled model gets here: the root defaults to always on.
      root = Require(registry->GetComposableAlwaysOnSamplerBuilder(),
                     "No builder for ComposableAlwaysOnSampler")
                 .Build(&kDefaultComposableAlwaysOn);
    }
    result = CreateTyped(registry->GetComposableParentThresholdSamplerBuilder(),
                         "No builder for ComposableParentThresholdSampler",
                         "VisitComposableParentThreshold() using registered builder", model,
                         std::move(root));
  }

  void VisitComposableRuleBased(const ComposableRuleBasedSamplerConfiguration *model) override
  {
    // rule_samplers keeps the length of model->rules, so the builder can pair each sampler with
    // its rule by index.
    std::vector<std::unique_ptr<ComposableSampler>> rule_samplers;
    rule_samplers.reserve(model->rules.size());
    for (const auto &rule : model->rules)
    {
      // A null rule and a rule without a sampler both take the else branch.
      if (rule && rule->sampler)
      {
        rule_samplers.push_back(BuildChild(*rule->sampler));
      }
      else
      {
        NRVT_LOG_WARN("Ignoring a rule with no sampler");
        rule_samplers.push_back(nullptr);  // position i stays rule i's
      }
    }
    result = CreateTyped(registry->GetComposableRuleBasedSamplerBuilder(),
                         "No builder for ComposableRuleBasedSampler",
                         "VisitComposableRuleBased() using registered builder", model,
                         std::move(rule_samplers));
  }

  void VisitComposableExtension(const ExtensionComposableSamplerConfiguration *model) override
  {
    // Looked up by name. The error text has no function name: "No builder for extension composable
    // sampler " followed by the name.
    result = CreateNamed(registry->GetExtensionComposableSamplerBuilder(model->name),
                         "No builder for extension composable sampler ",
                         "VisitComposableExtension() using registered builder ", model);
  }

  // Set by the Visit method that Accept calls, then moved out by BuildChild or
  // CreateCompositeSampler.
  std::unique_ptr<ComposableSampler> result;
  const Registry *registry;
  std::uint64_t depth;

private:
  std::unique_ptr<ComposableSampler> BuildChild(const ComposableSamplerConfiguration &model) const
  {
    // Each child sits one level deeper. With the top at depth 1, a visitor at depth 10 cannot
    // build a child, since 10 + 1 > 10 throws, so a tree holds at most 10 levels.
    if (depth + 1 > kMaxComposableDepth)
    {
      // The text repeats the value of kMaxComposableDepth.
      throw UnsupportedException("Composable sampler nesting depth exceeds 10");
    }
    // Each child gets its own visitor, so building a child never overwrites this level's result.
    ComposableSamplerBuilder child(registry, depth + 1);
    model.Accept(&child);
    return std::move(child.result);
  }
};

std::unique_ptr<Sampler> CreateCompositeSampler(const Registry *registry,
                                                const CompositeSamplerConfiguration *model)
{
  // The composite slot is checked, and the Debug line written, before a missing composable record
  // is reported.
  const auto &builder =
      Require(registry->GetCompositeSamplerBuilder(), "No builder for CompositeSampler");
  NRVT_LOG_DEBUG("CreateCompositeSampler() using registered builder");
  if (!model->composable_sampler)
  {
    throw UnsupportedException("CompositeSampler has no composable sampler");
  }
  // The top composable sampler counts as level 1 for the depth limit.
  ComposableSamplerBuilder composable(registry, 1);
  model->composable_sampler->Accept(&composable);
  // Only the built composable tree goes to Build; the composite record itself is not passed on.
  return builder.Build(std::move(composable.result));
}

std::unique_ptr<SpanExporter> CreateNwpHttpSpanExporter(
    const Registry *registry,
    const NwpHttpSpanExporterConfiguration *model)
{
  return CreateTyped(registry->GetNwpHttpSpanBuilder(), "No http builder for NwpHttpSpanExporter",
                     "CreateNwpHttpSpanExporter() using registered http builder", model);
}

std::unique_ptr<SpanExporter> CreateNwpGrpcSpanExporter(
    const Registry *registry,
    const NwpGrpcSpanExporterConfiguration *model)
{
  return CreateTyped(registry->GetNwpGrpcSpanBuilder(), "No builder for NwpGrpcSpanExporter",
                     "CreateNwpGrpcSpanExporter() using registered grpc builder", model);
}

std::unique_ptr<SpanExporter> CreateNwpFileSpanExporter(
    const Registry *registry,
    const NwpFileSpanExporterConfiguration *model)
{
  return CreateTyped(registry->GetNwpFileSpanBuilder(), "No builder for NwpFileSpanExporter",
                     "CreateNwpFileSpanExporter() using registered file builder", model);
}

std::unique_ptr<SpanExporter> CreateConsoleSpanExporter(
    const Registry *registry,
    const ConsoleSpanExporterConfiguration *model)
{
  return CreateTyped(registry->GetConsoleSpanBuilder(), "No builder for ConsoleSpanExporter",
                     "CreateConsoleSpanExporter() using registered builder", model);
}

std::unique_ptr<SpanExporter> CreateExtensionSpanExporter(
    const Registry *registry,
    const ExtensionSpanExporterConfiguration *model)
{
  return CreateNamed(registry->GetExtensionSpanExporterBuilder(model->name),
                     "CreateExtensionSpanExporter() no builder for ",
                     "CreateExtensionSpanExporter() using registered builder ", model);
}

// A processor's exporter, built before the processor's own slot is read.
std::unique_ptr<SpanExporter> CreateProcessorExporter(
    const Registry *registry,
    const std::unique_ptr<SpanExporterConfiguration> &model,
    const char *missing)
{
  // A processor without an exporter is refused with the processor's own text, such as
  // "BatchSpanProcessor has no exporter", instead of the generic null-model text of
  // CreateSpanExporter.
  if (!model)
  {
    throw UnsupportedException(missing);
  }
  return TraceBuilderUtils::CreateSpanExporter(registry, model);
}

std::unique_ptr<SpanProcessor> CreateBatchSpanProcessor(
    const Registry *registry,
    const BatchSpanProcessorConfiguration *model)
{
  auto exporter =
      CreateProcessorExporter(registry, model->exporter, "BatchSpanProcessor has no exporter");
  // The exporter is moved into Build. If the batch slot is empty, the exporter that was already
  // built is destroyed as the exception unwinds.
  return CreateTyped(registry->GetBatchSpanProcessorBuilder(), "No builder for BatchSpanProcessor",
                     "CreateBatchSpanProcessor() using registered builder", model,
                     std::move(exporter));
}

std::unique_ptr<SpanProcessor> CreateSimpleSpanProcessor(
    const Registry *registry,
    const SimpleSpanProcessorConfiguration *model)
{
  auto exporter =
      CreateProcessorExporter(registry, model->exporter, "SimpleSpanProcessor has no exporter");
  return CreateTyped(
      registry->GetSimpleSpanProcessorBuilder(), "No builder for SimpleSpanProcessor",
      "CreateSimpleSpanProcessor() using registered builder", model, std::move(exporter));
}

std::unique_ptr<SpanProcessor> CreateExtensionSpanProcessor(
    const Registry *registry,
    const ExtensionSpanProcessorConfiguration *model)
{
  return CreateNamed(registry->GetExtensionSpanProcessorBuilder(model->name),
                     "CreateExtensionSpanProcessor() no builder for ",
                     "CreateExtensionSpanProcessor() using registered builder ", model);
}

// Maps each sampler record kind to its Create* function; used once per record, and Dispatch moves
// the result out.
class SamplerBuilder final : public SamplerConfigurationVisitor
{
public:
  explicit SamplerBuilder(const Registry *registry_in) : registry(registry_in) {}

  void VisitAlwaysOff(const AlwaysOffSamplerConfiguration *model) override
  {
    result = CreateAlwaysOffSampler(registry, model);
  }
  void VisitAlwaysOn(const AlwaysOnSamplerConfiguration *model) override
  {
    result = CreateAlwaysOnSampler(registry, model);
  }
  void VisitJaegerRemote(const JaegerRemoteSamplerConfiguration *model) override
  {
    result = CreateJaegerRemoteSampler(registry, model);
  }
  void VisitParentBased(const ParentBasedSamplerConfiguration *model) override
  {
    result = CreateParentBasedSampler(registry, model);
  }
  void VisitProbability(const ProbabilitySamplerConfiguration *model) override
  {
    result = CreateProbabilitySampler(registry, model);
  }
  void VisitTraceIdRatioBased(const TraceIdRatioBasedSamplerConfiguration *model) override
  {
    result = CreateTraceIdRatioBasedSampler(registry, model);
  }
  void VisitExtension(const ExtensionSamplerConfiguration *model) override
  {
    result = CreateExtensionSampler(registry, model);
  }
  // Composite records lead into the composable tree and its own depth limit.
  void VisitComposite(const CompositeSamplerConfiguration *model) override
  {
    result = CreateCompositeSampler(registry, model);
  }

  std::unique_ptr<Sampler> result;
  const Registry *registry;
};

// Maps each exporter record kind to its Create* function; Dispatch moves the result out.
class SpanExporterBuilder final : public SpanExporterConfigurationVisitor
{
public:
  explicit SpanExporterBuilder(const Registry *registry_in) : registry(registry_in) {}

  void VisitNwpHttp(const NwpHttpSpanExporterConfiguration *model) override
  {
    result = CreateNwpHttpSpanExporter(registry, model);
  }
  void VisitNwpGrpc(const NwpGrpcSpanExporterConfiguration *model) override
  {
    result = CreateNwpGrpcSpanExporter(registry, model);
  }
  void VisitNwpFile(const NwpFileSpanExporterConfiguration *model) override
  {
    result = CreateNwpFileSpanExporter(registry, model);
  }
  void VisitConsole(const ConsoleSpanExporterConfiguration *model) override
  {
    result = CreateConsoleSpanExporter(registry, model);
  }
  void VisitExtension(const ExtensionSpanExporterConfiguration *model) override
  {
    result = CreateExtensionSpanExporter(registry, model);
  }

  std::unique_ptr<SpanExporter> result;
  const Registry *registry;
};

// Maps each processor record kind to its Create* function; the batch and simple cases build their
// exporter first.
class SpanProcessorBuilder final : public SpanProcessorConfigurationVisitor
{
public:
  explicit SpanProcessorBuilder(const Registry *registry_in) : registry(registry_in) {}

  void VisitBatch(const BatchSpanProcessorConfiguration *model) override
  {
    result = CreateBatchSpanProcessor(registry, model);
  }
  void VisitSimple(const SimpleSpanProcessorConfiguration *model) override
  {
    result = CreateSimpleSpanProcessor(registry, model);
  }
  void VisitExtension(const ExtensionSpanProcessorConfiguration *model) override
  {
    result = CreateExtensionSpanProcessor(registry, model);
  }

  std::unique_ptr<SpanProcessor> result;
  const Registry *registry;
};

// Names the registry slot whose builder makes a record, for the message
// that refuses that builder's null product.
class SlotNamer final : public SamplerConfigurationVisitor,
                        public ComposableSamplerConfigurationVisitor,
                        public SpanExporterConfigurationVisitor,
                        public SpanProcessorConfigurationVisitor
{
public:
  void VisitAlwaysOff(const AlwaysOffSamplerConfiguration *) override
  {
    slot = "AlwaysOffSamplerBuilder";
  }
  void VisitAlwaysOn(const AlwaysOnSamplerConfiguration *) override
  {
    slot = "AlwaysOnSamplerBuilder";
  }
  void VisitJaegerRemote(const JaegerRemoteSamplerConfiguration *) override
  {
    slot = "JaegerRemoteSamplerBuilder";
  }
  void VisitParentBased(const ParentBasedSamplerConfiguration *) override
  {
    slot = "ParentBasedSamplerBuilder";
  }
  void VisitProbability(const ProbabilitySamplerConfiguration *) override
  {
    slot = "ProbabilitySamplerBuilder";
  }
  void VisitTraceIdRatioBased(const TraceIdRatioBasedSamplerConfiguration *) override
  {
    slot = "TraceIdRatioBasedSamplerBuilder";
  }
  void VisitComposite(const CompositeSamplerConfiguration *) override
  {
    slot = "CompositeSamplerBuilder";
  }
  // VisitExtension is overloaded by record type, one override for each base visitor interface.
  void VisitExtension(const ExtensionSamplerConfiguration *model) override
  {
    slot = "ExtensionSamplerBuilder";
    name = model->name;
  }
  void VisitComposableAlwaysOff(const ComposableAlwaysOffSamplerConfiguration *) override
  {
    slot = "ComposableAlwaysOffSamplerBuilder";
  }
  void VisitComposableAlwaysOn(const ComposableAlwaysOnSamplerConfiguration *) override
  {
    slot = "ComposableAlwaysOnSamplerBuilder";
  }
  void VisitComposableProbability(const ComposableProbabilitySamplerConfiguration *) override
  {
    slot = "ComposableProbabilitySamplerBuilder";
  }
  void VisitComposableParentThreshold(
      const ComposableParentThresholdSamplerConfiguration *) override
  {
    slot = "ComposableParentThresholdSamplerBuilder";
  }
  void VisitComposableRuleBased(const ComposableRuleBasedSamplerConfiguration *) override
  {
    slot = "ComposableRuleBasedSamplerBuilder";
  }
  void VisitComposableExtension(const ExtensionComposableSamplerConfiguration *model) override
  {
    slot = "ExtensionComposableSamplerBuilder";
    name = model->name;
  }
  void VisitNwpHttp(const NwpHttpSpanExporterConfiguration *) override
  {
    slot = "NwpHttpSpanExporterBuilder";
  }
  void VisitNwpGrpc(const NwpGrpcSpanExporterConfiguration *) override
  {
    slot = "NwpGrpcSpanExporterBuilder";
  }
  void VisitNwpFile(const NwpFileSpanExporterConfiguration *) override
  {
    slot = "NwpFileSpanExporterBuilder";
  }
  void VisitConsole(const ConsoleSpanExporterConfiguration *) override
  {
    slot = "ConsoleSpanExporterBuilder";
  }
  void VisitExtension(const ExtensionSpanExporterConfiguration *model) override
  {
    slot = "ExtensionSpanExporterBuilder";
    name = model->name;
  }
  void VisitBatch(const BatchSpanProcessorConfiguration *) override
  {
    slot = "BatchSpanProcessorBuilder";
  }
  void VisitSimple(const SimpleSpanProcessorConfiguration *) override
  {
    slot = "SimpleSpanProcessorBuilder";
  }
  void VisitExtension(const ExtensionSpanProcessorConfiguration *model) override
  {
    slot = "ExtensionSpanProcessorBuilder";
    name = model->name;
  }

  // Accept takes the base visitor interface of the model's record family. slot is set by the case
  // visited and name only by extension cases, so a fresh SlotNamer per message keeps out earlier
  // names. An extension exporter named x gives "ExtensionSpanExporterBuilder returned a null
  // exporter for x".
  template <class Model>
  std::string Message(const Model &model, const char *product)
  {
    model.Accept(this);
    return slot + " returned a null " + product + (name.empty() ? "" : " for " + name);
  }

private:
  std::string slot;
  std::string name;
};

// Dispatches `model` to a fresh visitor of type Visitor and returns its
// result; a null model is refused with `missing`.
template <class Visitor, class Model>
auto Dispatch(const Registry *registry, const std::unique_ptr<Model> &model, const char *missing)
{
  // The null check comes before the visitor exists. The result is moved out because the visitor is
  // destroyed on return.
  if (!model)
  {
    throw UnsupportedException(missing);
  }
  // Visitor must be constructible from the registry and must expose a result member.
  Visitor visitor(registry);
  model->Accept(&visitor);
  return std::move(visitor.result);
}
}  // namespace

std::string NullProductMessage(const SamplerConfiguration &model)
{
  return SlotNamer().Message(model, "sampler");
}

// Composable and plain sampler records share the product word "sampler".
std::string NullProductMessage(const ComposableSamplerConfiguration &model)
{
  return SlotNamer().Message(model, "sampler");
}

std::string NullProductMessage(const SpanExporterConfiguration &model)
{
  return SlotNamer().Message(model, "exporter");
}

std::string NullProductMessage(const SpanProcessorConfiguration &model)
{
  return SlotNamer().Message(model, "processor");
}

// The registry is not checked here; each Create* step dereferences it.
std::unique_ptr<Sampler> TraceBuilderUtils::CreateSampler(
    const Registry *registry,
    const std::unique_ptr<SamplerConfiguration> &model)
{
  return Dispatch<SamplerBuilder>(registry, model, "CreateSampler() got a null model");
}

std::unique_ptr<SpanExporter> TraceBuilderUtils::CreateSpanExporter(
    const Registry *registry,
    const std::unique_ptr<SpanExporterConfiguration> &model)
{
  return Dispatch<SpanExporterBuilder>(registry, model, "CreateSpanExporter() got a null model");
}

std::unique_ptr<SpanProcessor> TraceBuilderUtils::CreateSpanProcessor(
    const Registry *registry,
    const std::unique_ptr<SpanProcessorConfiguration> &model)
{
  return Dispatch<SpanProcessorBuilder>(registry, model, "CreateSpanProcessor() got a null model");
}

std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::trace::TracerConfig>>
TraceBuilderUtils::CreateTracerConfigurator(
    const Registry *registry,
    const std::unique_ptr<TracerConfiguratorConfiguration> &model)
{
  // There is only one configurator kind, so no visitor is needed and the model goes straight to
  // CreateTyped.
  if (!model)
  {
    throw UnsupportedException("CreateTracerConfigurator() got a null model");
  }
  return CreateTyped(registry->GetTracerConfiguratorBuilder(), "No builder for TracerConfigurator",
                     "CreateTracerConfigurator() using registered builder", model.get());
}
}  // namespace nerivant::inline v1::sdk::configuration
