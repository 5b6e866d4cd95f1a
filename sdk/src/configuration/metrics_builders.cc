/*
 * Registers the default metrics builders that turn parsed configuration models into SDK metric
 * objects: a periodic exporting reader, a pattern-based meter configurator and a meter provider.
 * The provider builder drives the others through the registry: it builds a view registry from the
 * model's views, gets a meter configurator from the registered configurator builder, creates a
 * meter context from views, resource and configurator, then attaches one reader per model entry
 * before wrapping the context in a provider. Models and context are checked for null first, and
 * any null or failing entry aborts the whole build with an exception.
 */
#include "nerivant/sdk/configuration/metrics_builders.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "builder_steps.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/meter_configurator_builder.h"
#include "nerivant/sdk/configuration/meter_provider_builder.h"
#include "nerivant/sdk/configuration/metrics_builder_utils.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_builder.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/metrics/meter_context.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/metrics/periodic_exporting_metric_reader.h"
#include "nerivant/sdk/metrics/view_registry.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using MeterConfigurator = sdk::instrumentationscope::ScopeConfigurator<sdk::metrics::MeterConfig>;

// Milliseconds as parsed (unsigned 64-bit) in the SDK's signed duration:
// values beyond its range become its maximum rather than negative.
std::chrono::milliseconds Milliseconds(std::size_t value)
{
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int64_t>::max());
  // The bound is compared in the unsigned type before the signed cast, so the cast never sees an
  // out-of-range value; for example 2^64-1 becomes 2^63-1 ms.
  return std::chrono::milliseconds(static_cast<int64_t>(value > kMax ? kMax : value));
}

sdk::metrics::MeterConfig ConfigOf(const MeterConfigConfiguration &model)
{
  // Only the enabled flag of the model decides the result.
  return model.enabled ? sdk::metrics::MeterConfig::Enabled()
                       : sdk::metrics::MeterConfig::Disabled();
}

// Builders are public: one called without a model refuses it by name
// instead of dereferencing null.
void RequireModel(const void *model, const char *builder)
{
  if (model == nullptr)
  {
    throw UnsupportedException(std::string(builder) + "::Build() got a null model");
  }
}

class DefaultPeriodicMetricReaderBuilder final : public PeriodicMetricReaderBuilder
{
public:
  std::unique_ptr<sdk::metrics::MetricReader> Build(
      const PeriodicMetricReaderConfiguration *model,
      std::unique_ptr<sdk::metrics::PushMetricExporter> &&exporter) const override
  {
    // If this throws, the exporter has not yet been moved from, so the caller's object still owns
    // it.
    RequireModel(model, "PeriodicMetricReaderBuilder");
    sdk::metrics::PeriodicExportingMetricReaderOptions options;
    // Interval and timeout are not checked here; a zero value passes through unchanged as zero
    // milliseconds.
    options.export_interval_millis = Milliseconds(model->interval);
    options.export_timeout_millis  = Milliseconds(model->timeout);
    return sdk::metrics::PeriodicExportingMetricReaderFactory::Create(std::move(exporter), options);
  }
};

class DefaultMeterConfiguratorBuilder final : public MeterConfiguratorBuilder
{
public:
  std::unique_ptr<MeterConfigurator> Build(
      const MeterConfiguratorConfiguration *model) const override
  {
    RequireModel(model, "MeterConfiguratorBuilder");
    // ConfigOf maps both the default entry and each per-meter entry to a MeterConfig.
    return detail::MakePatternConfigurator<sdk::metrics::MeterConfig>(model->default_config,
                                                                      model->meters, ConfigOf);
  }
};

class DefaultMeterProviderBuilder final : public MeterProviderBuilder
{
public:
  std::shared_ptr<sdk::metrics::MeterProvider> Build(
      const MeterProviderBuilderContext &context,
      const MeterProviderConfiguration *model) const override
  {
    // The context is checked before the model, so when both are bad this error is the one
    // reported.
    if (context.registry == nullptr || context.resource == nullptr)
    {
      throw UnsupportedException(
          "MeterProviderBuilderContext must have non-null registry and resource.");
    }
    RequireModel(model, "MeterProviderBuilder");
    // Views are added in model order; a throw from a null entry or from AddView discards this
    // local registry and the views already added.
    auto views = sdk::metrics::ViewRegistryFactory::Create();
    for (const auto &view : model->views)
    {
      if (!view)
      {
        throw UnsupportedException("MeterProvider has a null view entry");
      }
      MetricsBuilderUtils::AddView(views.get(), view);
    }

    std::unique_ptr<MeterConfigurator> configurator;
    if (model->meter_configurator)
    {
      // Both branches go through the registry, so a replaced MeterConfiguratorBuilder is used even
      // when the model gives no configurator.
      configurator =
          MetricsBuilderUtils::CreateMeterConfigurator(context.registry, model->meter_configurator);
    }
    else
    {
      // Every build asks the registered builder, with a configuration that
      // enables every meter.
      const auto enable_all = std::make_unique<MeterConfiguratorConfiguration>();
      configurator = MetricsBuilderUtils::CreateMeterConfigurator(context.registry, enable_all);
    }

    // Views and configurator are moved into the context here and must not be touched afterwards.
    auto meter_context = sdk::metrics::MeterContextFactory::Create(
        std::move(views), *context.resource, std::move(configurator));
    for (const auto &reader : model->readers)
    {
      if (!reader)
      {
        throw UnsupportedException("MeterProvider has a null reader entry");
      }
      std::shared_ptr<sdk::metrics::MetricReader> built =
          MetricsBuilderUtils::CreateMetricReader(context.registry, reader);
      // Readers are attached in model order, each with an empty filter.
      meter_context->AddMetricReader(std::move(built),
                                     std::unique_ptr<sdk::metrics::MetricFilter>());
    }

    // Any exemplar filter other than always_off is only logged, never applied.
    if (model->exemplar_filter != ExemplarFilter::always_off)
    {
      NRVT_LOG_WARN("ENABLE_METRICS_EXEMPLAR_PREVIEW not set, ignoring exemplar filter");
    }
    return sdk::metrics::MeterProviderFactory::Create(std::move(meter_context));
  }
};
}  // namespace

void RegisterDefaultMetricsBuilders(Registry *registry)
{
  // Each call gives the registry ownership of a new builder instance.
  registry->SetPeriodicMetricReaderBuilder(std::make_unique<DefaultPeriodicMetricReaderBuilder>());
  registry->SetMeterConfiguratorBuilder(std::make_unique<DefaultMeterConfiguratorBuilder>());
  registry->SetMeterProviderBuilder(std::make_unique<DefaultMeterProviderBuilder>());
}
}  // namespace nerivant::inline v1::sdk::configuration
