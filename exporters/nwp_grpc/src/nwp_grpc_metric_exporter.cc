/*
 * Builds nwp push metric exporters whose gRPC transport is aimed at the metrics service. A
 * configuration entry goes through MakeGrpcMessageTransport and ForBuild with a dry flag taken
 * from the build mode. Its temporality preference and default histogram aggregation become
 * exporter preferences through MetricsBuilderUtils. The options overload takes the preferences as
 * given and always builds a live transport. The registered Builder reads the build mode from its
 * registry on each Build call.
 */
#include "nerivant/exporters/nwp_grpc/nwp_grpc_metric_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/grpc_client.h"
#include "nerivant/sdk/configuration/metrics_builder_utils.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_builder.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class Builder final : public sdk::configuration::NwpGrpcPushMetricExporterBuilder
{
public:
  explicit Builder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  std::unique_ptr<sdk::metrics::PushMetricExporter> Build(
      const sdk::configuration::NwpGrpcPushMetricExporterConfiguration *model) const override
  {
    // `model` must point to a configuration; the registry's build mode is read at this moment.
    return NwpGrpcMetricExporterFactory::Create(*model, registry_->GetBuildMode());
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

std::unique_ptr<NwpMetricExporter> NwpGrpcMetricExporterFactory::Create(
    const sdk::configuration::NwpGrpcPushMetricExporterConfiguration &model,
    sdk::configuration::BuildMode mode)
{
  // Only kDry counts as dry; any other mode is live.
  const bool dry = mode == sdk::configuration::BuildMode::kDry;
  return std::make_unique<NwpMetricExporter>(
      ForBuild(MakeGrpcMessageTransport(model, NwpService::kMetrics, dry), dry),
      sdk::configuration::MetricsBuilderUtils::CreateExporterPreferences(
          model.temporality_preference, model.default_histogram_aggregation));
}

std::unique_ptr<NwpMetricExporter> NwpGrpcMetricExporterFactory::Create(
    ClientOptions options,
    bool insecure,
    sdk::metrics::MetricExporterPreferences preferences)
{
  // Preferences are passed by value and used as given, with no configuration step between.
  return std::make_unique<NwpMetricExporter>(
      std::make_unique<GrpcMessageTransport>(std::move(options), insecure, NwpService::kMetrics),
      preferences);
}

void RegisterNwpGrpcPushMetricExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpGrpcPushMetricExporterBuilder(std::make_unique<Builder>(registry));
}
}  // namespace nerivant::inline v1::exporters::nwp
