/*
 * Default builders turn parsed trace configuration records into SDK samplers, span processors,
 * tracer configurators and a tracer provider, and RegisterDefaultTraceBuilders installs them in a
 * Registry. The tracer provider builder drives the rest through TraceBuilderUtils: it builds the
 * sampler, then one processor per record, then a tracer configurator from the registry. It adds
 * the context's resource, a random id generator and span limits, and assembles them into a
 * TracerContext. Any builder that returns null becomes an UnsupportedException that names the
 * record whose builder failed, so a bad configuration stops the build instead of failing later at
 * run time.
 */
#include "nerivant/sdk/configuration/trace_builders.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "composable_sampler_builders.h"
#include "nerivant/sdk/configuration/always_off_sampler_configuration.h"
#include "nerivant/sdk/configuration/always_on_sampler_configuration.h"
#include "nerivant/sdk/configuration/match_name_pattern.h"
#include "nerivant/sdk/configuration/parent_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/trace_builder_utils.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/trace/batch_span_processor.h"
#include "nerivant/sdk/trace/composable_samplers.h"
#include "nerivant/sdk/trace/id_generator.h"
#include "nerivant/sdk/trace/samplers.h"
#include "nerivant/sdk/trace/simple_span_processor.h"
#include "nerivant/sdk/trace/span_limits.h"
#include "nerivant/sdk/trace/tracer_context.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"
#include "trace_builder_messages.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using sdk::trace::Sampler;
using sdk::trace::SpanExporter;
using sdk::trace::SpanProcessor;
using TracerConfigurator = sdk::instrumentationscope::ScopeConfigurator<sdk::trace::TracerConfig>;

// `part` converted to a shared pointer; a null one is refused with the
// UnsupportedException `message()` describes, instead of a crash at the
// first span.
template <class T, class Message>
std::shared_ptr<T> NonNull(std::unique_ptr<T> &&part, Message message)
{
  if (!part)
  {
    // The message is built only here, so callers can pass lambdas that format text without cost on
    // the success path.
    throw UnsupportedException(message());
  }
  return std::shared_ptr<T>(std::move(part));
}

// A parent-based sampler's case is built from its record, or from the
// default of the case when it has none; the message names that builder.
std::function<std::string()> CaseBuiltFrom(
    const ParentBasedSamplerConfiguration *model,
    std::unique_ptr<SamplerConfiguration> ParentBasedSamplerConfiguration::*field,
    bool sampled_case)
{
  // Captures by value and runs only when NonNull fails; model may be null, and then the default
  // case is reported.
  return [=]
  {
    // A case left empty in the record falls through to the default below.
    if (model != nullptr && model->*field)
    {
      return NullProductMessage(*(model->*field));
    }
    // Callers pass true for root and both sampled cases, so they default to always-on; the two
    // not-sampled cases default to always-off.
    return sampled_case ? NullProductMessage(AlwaysOnSamplerConfiguration())
                        : NullProductMessage(AlwaysOffSamplerConfiguration());
  };
}

class DefaultAlwaysOnSamplerBuilder final : public AlwaysOnSamplerBuilder
{
public:
  // The record is ignored: an always-on sampler has no settings to read.
  std::unique_ptr<Sampler> Build(const AlwaysOnSamplerConfiguration *) const override
  {
    return sdk::trace::AlwaysOnSamplerFactory::Create();
  }
};

class DefaultAlwaysOffSamplerBuilder final : public AlwaysOffSamplerBuilder
{
public:
  // The record is ignored, as for always-on.
  std::unique_ptr<Sampler> Build(const AlwaysOffSamplerConfiguration *) const override
  {
    return sdk::trace::AlwaysOffSamplerFactory::Create();
  }
};

class DefaultTraceIdRatioBasedSamplerBuilder final : public TraceIdRatioBasedSamplerBuilder
{
public:
  // Reads model->ratio without a null check, so callers must pass a record.
  std::unique_ptr<Sampler> Build(const TraceIdRatioBasedSamplerConfiguration *model) const override
  {
    // The file accepts any ratio; the SDK clamps it to [0, 1] with a Warning.
    return sdk::trace::TraceIdRatioBasedSamplerFactory::Create(model->ratio);
  }
};

class DefaultProbabilitySamplerBuilder final : public ProbabilitySamplerBuilder
{
public:
  std::unique_ptr<Sampler> Build(const ProbabilitySamplerConfiguration *model) const override
  {
    // The ratio is passed through unchanged; any range handling belongs to the factory.
    return sdk::trace::ProbabilitySamplerFactory::Create(model->ratio);
  }
};

class DefaultParentBasedSamplerBuilder final : public ParentBasedSamplerBuilder
{
public:
  // All five cases arrive already built by the registry; this builder only checks them for null
  // and shares them with the parent-based sampler.
  std::unique_ptr<Sampler> Build(const ParentBasedSamplerConfiguration *model,
                                 std::unique_ptr<Sampler> &&root,
                                 std::unique_ptr<Sampler> &&remote_parent_sampled,
                                 std::unique_ptr<Sampler> &&remote_parent_not_sampled,
                                 std::unique_ptr<Sampler> &&local_parent_sampled,
                                 std::unique_ptr<Sampler> &&local_parent_not_sampled) const override
  {
    using Model = ParentBasedSamplerConfiguration;
    // One after the other, so the first null one is the one reported.
    auto shared_root           = NonNull(std::move(root), CaseBuiltFrom(model, &Model::root, true));
    // If a later case is null, the shared pointers made so far are released as the exception
    // unwinds.
    auto shared_remote_sampled = NonNull(std::move(remote_parent_sampled),
                                         CaseBuiltFrom(model, &Model::remote_parent_sampled, true));
    auto shared_remote_not_sampled =
        NonNull(std::move(remote_parent_not_sampled),
                CaseBuiltFrom(model, &Model::remote_parent_not_sampled, false));
    auto shared_local_sampled = NonNull(std::move(local_parent_sampled),
                                        CaseBuiltFrom(model, &Model::local_parent_sampled, true));
    auto shared_local_not_sampled =
        NonNull(std::move(local_parent_not_sampled),
                CaseBuiltFrom(model, &Model::local_parent_not_sampled, false));
    return sdk::trace::ParentBasedSamplerFactory::Create(
        shared_root, shared_remote_sampled, shared_remote_not_sampled, shared_local_sampled,
        shared_local_not_sampled);
  }
};

class DefaultJaegerRemoteSamplerBuilder final : public JaegerRemoteSamplerBuilder
{
public:
  std::unique_ptr<Sampler> Build(const JaegerRemoteSamplerConfiguration *,
                                 std::unique_ptr<Sampler> &&initial_sampler) const override
  {
    // The initial sampler was handed over by rvalue reference; it is destroyed here, not left with
    // the caller, before the build is refused.
    initial_sampler.reset();
    throw UnsupportedException("JaegerRemoteSampler not supported");
  }
};

class DefaultCompositeSamplerBuilder final : public CompositeSamplerBuilder
{
public:
  std::unique_ptr<Sampler> Build(
      std::unique_ptr<sdk::trace::ComposableSampler> &&composable_sampler) const override
  {
    // Only the composable sampler arrives, not its record: name the call.
    return sdk::trace::CompositeSamplerFactory::Create(
        NonNull(std::move(composable_sampler),
                [] { return "CompositeSamplerBuilder::Build() got a null composable sampler"; }));
  }
};

// A processor builder got a null exporter: the exporter's builder returned
// none (or a program called `builder` directly with none).
template <class Model>
std::string NullExporterMessage(const Model *model, const char *builder)
{
  // Example: when a batch processor's record has an exporter record, the message names that
  // record's builder; when model is null or has no exporter, it reads
  // "BatchSpanProcessorBuilder::Build() got a null exporter".
  return model != nullptr && model->exporter
             ? NullProductMessage(*model->exporter)
             : std::string(builder) + "::Build() got a null exporter";
}

class DefaultBatchSpanProcessorBuilder final : public BatchSpanProcessorBuilder
{
public:
  std::unique_ptr<SpanProcessor> Build(const BatchSpanProcessorConfiguration *model,
                                       std::unique_ptr<SpanExporter> &&exporter) const override
  {
    // The exporter is checked before model is read.
    if (!exporter)
    {
      throw UnsupportedException(NullExporterMessage(model, "BatchSpanProcessorBuilder"));
    }
    // The configuration's values (the parser's defaults included) always
    // win over the environment.
    sdk::trace::BatchSpanProcessorOptions options;
    options.max_queue_size = model->max_queue_size;
    // Both durations are counts converted into the batch options' Duration type as they stand; no
    // unit conversion happens here.
    options.schedule_delay = sdk::common::BatchExportOptions::Duration(model->schedule_delay);
    options.export_timeout = sdk::common::BatchExportOptions::Duration(model->export_timeout);
    options.max_export_batch_size = model->max_export_batch_size;
    // The processor takes ownership of the exporter.
    return sdk::trace::BatchSpanProcessorFactory::Create(std::move(exporter), options);
  }
};

class DefaultSimpleSpanProcessorBuilder final : public SimpleSpanProcessorBuilder
{
public:
  std::unique_ptr<SpanProcessor> Build(const SimpleSpanProcessorConfiguration *model,
                                       std::unique_ptr<SpanExporter> &&exporter) const override
  {
    if (!exporter)
    {
      throw UnsupportedException(NullExporterMessage(model, "SimpleSpanProcessorBuilder"));
    }
    // Takes no settings from the record; the exporter is the only input.
    return sdk::trace::SimpleSpanProcessorFactory::Create(std::move(exporter));
  }
};

sdk::trace::TracerConfig ToTracerConfig(const TracerConfigConfiguration &config)
{
  // Only the enabled flag of a tracer config record is read.
  return config.enabled ? sdk::trace::TracerConfig::Enabled()
                        : sdk::trace::TracerConfig::Disabled();
}

class DefaultTracerConfiguratorBuilder final : public TracerConfiguratorBuilder
{
public:
  std::unique_ptr<TracerConfigurator> Build(
      const TracerConfiguratorConfiguration *model) const override
  {
    // The default config applies to scopes that no condition below matches.
    TracerConfigurator::Builder builder(ToTracerConfig(model->default_config));
    // Conditions are added in the file's order.
    for (const auto &entry : model->tracers)
    {
      // The pattern is copied into the lambda, so the configurator does not depend on the model
      // after Build returns.
      builder.AddCondition(
          [pattern = entry.name](const sdk::instrumentationscope::InstrumentationScope &scope)
          { return MatchNamePattern(pattern, scope.GetName()); },
          ToTracerConfig(entry.config));
    }
    return std::make_unique<TracerConfigurator>(builder.Build());
  }
};

sdk::trace::SpanLimits MakeSpanLimits(const SpanLimitsConfiguration *limits,
                                      const AttributeLimitsConfiguration *attribute_limits)
{
  constexpr std::uint32_t kDefaultCount = 128;
  sdk::trace::SpanLimits result;
  // Value length and attribute count prefer the span limits, then the provider-wide attribute
  // limits, then a default. An unset length means no limit (uint64 max), and an unset count means
  // 128.
  if (limits != nullptr && limits->attribute_value_length_limit)
  {
    result.attribute_value_length_limit = *limits->attribute_value_length_limit;
  }
  else if (attribute_limits != nullptr && attribute_limits->attribute_value_length_limit)
  {
    result.attribute_value_length_limit = *attribute_limits->attribute_value_length_limit;
  }
  else
  {
    result.attribute_value_length_limit = std::numeric_limits<std::uint64_t>::max();
  }
  if (limits != nullptr && limits->attribute_count_limit)
  {
    result.attribute_count_limit = *limits->attribute_count_limit;
  }
  else if (attribute_limits != nullptr && attribute_limits->attribute_count_limit)
  {
    // The root limit is 64 bits wide, the span's 32.
    result.attribute_count_limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        *attribute_limits->attribute_count_limit, std::numeric_limits<std::uint32_t>::max()));
  }
  else
  {
    result.attribute_count_limit = kDefaultCount;
  }
  // Event, link and per-event and per-link attribute counts come only from the span limits record,
  // with 128 otherwise; the root attribute limits play no part in them.
  auto count = [&](const std::optional<std::uint32_t> SpanLimitsConfiguration::*member)
  { return limits != nullptr && (limits->*member) ? *(limits->*member) : kDefaultCount; };
  result.event_count_limit           = count(&SpanLimitsConfiguration::event_count_limit);
  result.link_count_limit            = count(&SpanLimitsConfiguration::link_count_limit);
  result.event_attribute_count_limit = count(&SpanLimitsConfiguration::event_attribute_count_limit);
  result.link_attribute_count_limit  = count(&SpanLimitsConfiguration::link_attribute_count_limit);
  return result;
}

class DefaultTracerProviderBuilder final : public TracerProviderBuilder
{
public:
  std::shared_ptr<sdk::trace::TracerProvider> Build(
      const TracerProviderBuilderContext &context,
      const TracerProviderConfiguration *model) const override
  {
    // Both pointers are dereferenced below, so they are checked first.
    if (context.registry == nullptr || context.resource == nullptr)
    {
      throw UnsupportedException(
          "TracerProviderBuilderContext must have non-null registry and resource.");
    }
    if (model == nullptr)
    {
      throw UnsupportedException("TracerProviderBuilder::Build() got a null model");
    }
    const Registry *registry = context.registry;

    // Without a sampler: parent based, every case left to its default
    // (always-on root).
    std::unique_ptr<SamplerConfiguration> fallback;
    if (!model->sampler)
    {
      fallback = std::make_unique<ParentBasedSamplerConfiguration>();
      // Resetting root leaves every case of the fallback empty, so each falls to its default, as
      // CaseBuiltFrom reports them.
      static_cast<ParentBasedSamplerConfiguration &>(*fallback).root.reset();
    }
    // A reference to whichever pointer is set; fallback lives to the end of Build, so the
    // reference stays valid.
    const auto &sampler_model        = model->sampler ? model->sampler : fallback;
    std::unique_ptr<Sampler> sampler = TraceBuilderUtils::CreateSampler(registry, sampler_model);
    if (!sampler)
    {
      // The message names the sampler record whose builder returned null.
      throw UnsupportedException(NullProductMessage(*sampler_model));
    }

    std::vector<std::unique_ptr<SpanProcessor>> processors;
    processors.reserve(model->processors.size());
    for (const auto &record : model->processors)
    {
      // A null entry is refused before any builder sees it.
      if (!record)
      {
        throw UnsupportedException("TracerProvider has a null processor entry");
      }
      processors.push_back(TraceBuilderUtils::CreateSpanProcessor(registry, record));
      // On failure, the processors already built are destroyed as the exception unwinds; the
      // message names the failing record.
      if (!processors.back())
      {
        throw UnsupportedException(NullProductMessage(*record));
      }
    }

    // context.attribute_limits may be null; MakeSpanLimits then uses the span limits and defaults
    // only.
    const sdk::trace::SpanLimits limits =
        MakeSpanLimits(model->limits.get(), context.attribute_limits);

    std::unique_ptr<TracerConfigurator> configurator;
    if (model->tracer_configurator)
    {
      configurator =
          TraceBuilderUtils::CreateTracerConfigurator(registry, model->tracer_configurator);
    }
    else
    {
      // Through the registry even when the file names none, so the
      // registered builder always decides.
      const auto all_enabled = std::make_unique<TracerConfiguratorConfiguration>();
      // all_enabled is a default-constructed record and stays alive for the whole call.
      configurator           = TraceBuilderUtils::CreateTracerConfigurator(registry, all_enabled);
    }
    // Both branches above can yield null, so one check covers them.
    if (!configurator)
    {
      throw UnsupportedException("TracerConfiguratorBuilder returned a null configurator");
    }

    // Every part is checked non-null by this point; the context takes ownership of the processors,
    // sampler, id generator and configurator.
    auto tracer_context = std::make_unique<sdk::trace::TracerContext>(
        std::move(processors), *context.resource, std::move(sampler),
        sdk::trace::RandomIdGeneratorFactory::Create(), std::move(configurator), limits);
    return std::shared_ptr<sdk::trace::TracerProvider>(
        sdk::trace::TracerProviderFactory::Create(std::move(tracer_context)));
  }
};
}  // namespace

// registry is dereferenced at once and must be non-null. The composable sampler builders come from
// the MakeDefault helpers; the rest are this file's classes.
void RegisterDefaultTraceBuilders(Registry *registry)
{
  registry->SetAlwaysOnSamplerBuilder(std::make_unique<DefaultAlwaysOnSamplerBuilder>());
  registry->SetAlwaysOffSamplerBuilder(std::make_unique<DefaultAlwaysOffSamplerBuilder>());
  registry->SetTraceIdRatioBasedSamplerBuilder(
      std::make_unique<DefaultTraceIdRatioBasedSamplerBuilder>());
  registry->SetProbabilitySamplerBuilder(std::make_unique<DefaultProbabilitySamplerBuilder>());
  registry->SetParentBasedSamplerBuilder(std::make_unique<DefaultParentBasedSamplerBuilder>());
  registry->SetJaegerRemoteSamplerBuilder(std::make_unique<DefaultJaegerRemoteSamplerBuilder>());
  registry->SetBatchSpanProcessorBuilder(std::make_unique<DefaultBatchSpanProcessorBuilder>());
  registry->SetSimpleSpanProcessorBuilder(std::make_unique<DefaultSimpleSpanProcessorBuilder>());
  registry->SetTracerConfiguratorBuilder(std::make_unique<DefaultTracerConfiguratorBuilder>());
  registry->SetComposableAlwaysOnSamplerBuilder(MakeDefaultComposableAlwaysOnSamplerBuilder());
  registry->SetComposableAlwaysOffSamplerBuilder(MakeDefaultComposableAlwaysOffSamplerBuilder());
  registry->SetComposableProbabilitySamplerBuilder(
      MakeDefaultComposableProbabilitySamplerBuilder());
  registry->SetComposableParentThresholdSamplerBuilder(
      MakeDefaultComposableParentThresholdSamplerBuilder());
  registry->SetComposableRuleBasedSamplerBuilder(MakeDefaultComposableRuleBasedSamplerBuilder());
  registry->SetCompositeSamplerBuilder(std::make_unique<DefaultCompositeSamplerBuilder>());
  registry->SetTracerProviderBuilder(std::make_unique<DefaultTracerProviderBuilder>());
}
}  // namespace nerivant::inline v1::sdk::configuration
