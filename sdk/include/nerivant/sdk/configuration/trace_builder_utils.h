#pragma once

#include <memory>

#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/configuration/sampler_configuration.h"
#include "nerivant/sdk/configuration/span_exporter_configuration.h"
#include "nerivant/sdk/configuration/span_processor_configuration.h"
#include "nerivant/sdk/configuration/tracer_configurator_configuration.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/trace/sampler.h"
#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/sdk/trace/span_processor.h"
#include "nerivant/sdk/trace/tracer_config.h"

namespace nerivant::inline v1::sdk::configuration
{
// Turns tracing records into trace SDK objects through the builders of a
// registry; never makes an SDK object itself.
//
// Each record goes to the registry slot of its kind (an extension record to
// the builder registered under its name); a missing builder is an
// UnsupportedException naming it ("No builder for AlwaysOffSampler", ...).
// Sub-components (a processor's exporter, the five samplers of a
// parent-based sampler, a composite's composable tree) are built first, so
// the first missing builder in that order is the one reported. What a
// builder returns, null included, is passed on unchanged; exceptions pass
// through. The chosen builder is logged at Debug.
//
// REQUIRES: `registry` is not null and not changed during the call. A null
// `model` is refused with an UnsupportedException.
class TraceBuilderUtils
{
public:
  static std::unique_ptr<sdk::trace::Sampler> CreateSampler(
      const Registry *registry,
      const std::unique_ptr<SamplerConfiguration> &model);

  static std::unique_ptr<sdk::trace::SpanExporter> CreateSpanExporter(
      const Registry *registry,
      const std::unique_ptr<SpanExporterConfiguration> &model);

  static std::unique_ptr<sdk::trace::SpanProcessor> CreateSpanProcessor(
      const Registry *registry,
      const std::unique_ptr<SpanProcessorConfiguration> &model);

  static std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::trace::TracerConfig>>
  CreateTracerConfigurator(const Registry *registry,
                           const std::unique_ptr<TracerConfiguratorConfiguration> &model);
};
}  // namespace nerivant::inline v1::sdk::configuration
