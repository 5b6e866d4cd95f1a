/*
 * Builds nwp span exporters whose gRPC transport is aimed at the trace service. A configuration
 * entry goes through MakeGrpcMessageTransport and ForBuild, both given a dry flag derived from the
 * build mode. Client options construct a GrpcMessageTransport directly, always live. The
 * registered Builder holds its registry's pointer and asks it for the build mode on each Build
 * call, so later mode changes reach later builds.
 */
#include "nerivant/exporters/nwp_grpc/nwp_grpc_span_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/grpc_client.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_builder.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class Builder final : public sdk::configuration::NwpGrpcSpanExporterBuilder
{
public:
  explicit Builder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  std::unique_ptr<sdk::trace::SpanExporter> Build(
      const sdk::configuration::NwpGrpcSpanExporterConfiguration *model) const override
  {
    // `model` must point to a configuration; it is dereferenced as given.
    return NwpGrpcSpanExporterFactory::Create(*model, registry_->GetBuildMode());
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

std::unique_ptr<NwpSpanExporter> NwpGrpcSpanExporterFactory::Create(
    const sdk::configuration::NwpGrpcSpanExporterConfiguration &model,
    sdk::configuration::BuildMode mode)
{
  // Only kDry counts as dry; every other mode builds a live transport.
  const bool dry = mode == sdk::configuration::BuildMode::kDry;
  return std::make_unique<NwpSpanExporter>(
      ForBuild(MakeGrpcMessageTransport(model, NwpService::kTrace, dry), dry));
}

std::unique_ptr<NwpSpanExporter> NwpGrpcSpanExporterFactory::Create(ClientOptions options,
                                                                    bool insecure)
{
  // Bypasses ForBuild, so this path has no dry mode.
  return std::make_unique<NwpSpanExporter>(
      std::make_unique<GrpcMessageTransport>(std::move(options), insecure, NwpService::kTrace));
}

void RegisterNwpGrpcSpanExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpGrpcSpanBuilder(std::make_unique<Builder>(registry));
}
}  // namespace nerivant::inline v1::exporters::nwp
