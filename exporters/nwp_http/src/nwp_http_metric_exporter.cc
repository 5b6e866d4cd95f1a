/*
 * Builds nwp metric exporters that send over HTTP, either from a push-metric-exporter
 * configuration entry or from client options, and installs that construction in a configuration
 * registry. The registry holds a Builder that keeps a pointer to it. On each Build call the
 * Builder passes the entry and the registry's current build mode to the configuration overload of
 * Create. Both Create overloads make the HTTP message transport and pass it, with exporter
 * preferences, to a new NwpMetricExporter.
 */
#include "nerivant/exporters/nwp_http/nwp_http_metric_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/http_client.h"
#include "nerivant/sdk/configuration/metrics_builder_utils.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_builder.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class Builder final : public sdk::configuration::NwpHttpPushMetricExporterBuilder
{
public:
  explicit Builder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  std::unique_ptr<sdk::metrics::PushMetricExporter> Build(
      const sdk::configuration::NwpHttpPushMetricExporterConfiguration *model) const override
  {
    // The entry is dereferenced without a check, so Build needs a non-null model.
    return NwpHttpMetricExporterFactory::Create(*model, registry_->GetBuildMode());
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

std::unique_ptr<NwpMetricExporter> NwpHttpMetricExporterFactory::Create(
    const sdk::configuration::NwpHttpPushMetricExporterConfiguration &model,
    sdk::configuration::BuildMode mode)
{
  // The dry flag handed to ForBuild is true only for BuildMode::kDry. The entry's temporality
  // preference and default histogram aggregation become the exporter's preferences.
  return std::make_unique<NwpMetricExporter>(
      ForBuild(MakeHttpMessageTransport(model), mode == sdk::configuration::BuildMode::kDry),
      sdk::configuration::MetricsBuilderUtils::CreateExporterPreferences(
          model.temporality_preference, model.default_histogram_aggregation));
}

std::unique_ptr<NwpMetricExporter> NwpHttpMetricExporterFactory::Create(
    ClientOptions options,
    sdk::configuration::NwpHttpEncoding encoding,
    sdk::metrics::MetricExporterPreferences preferences)
{
  // The options are moved into the transport. The preferences are used exactly as given, with no
  // defaults taken from any configuration.
  return std::make_unique<NwpMetricExporter>(MakeHttpMessageTransport(std::move(options), encoding),
                                             preferences);
}

void RegisterNwpHttpPushMetricExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpHttpPushMetricExporterBuilder(std::make_unique<Builder>(registry));
}
}  // namespace nerivant::inline v1::exporters::nwp
