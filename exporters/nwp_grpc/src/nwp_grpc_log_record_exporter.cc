/*
 * Builds nwp log record exporters whose gRPC transport is aimed at the logs service. A
 * configuration entry goes through MakeGrpcMessageTransport and then ForBuild, both given a dry
 * flag derived from the build mode. Client options skip both and construct a GrpcMessageTransport
 * directly, with no mode. The registered Builder keeps a pointer to its registry and asks it for
 * the build mode on every Build call. So the mode in force at build time decides, not the mode at
 * registration.
 */
#include "nerivant/exporters/nwp_grpc/nwp_grpc_log_record_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/grpc_client.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_builder.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class Builder final : public sdk::configuration::NwpGrpcLogRecordExporterBuilder
{
public:
  explicit Builder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const sdk::configuration::NwpGrpcLogRecordExporterConfiguration *model) const override
  {
    // `model` must point to a configuration, since it is dereferenced as given; the mode is read
    // now, not when the builder was registered.
    return NwpGrpcLogRecordExporterFactory::Create(*model, registry_->GetBuildMode());
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

std::unique_ptr<NwpLogRecordExporter> NwpGrpcLogRecordExporterFactory::Create(
    const sdk::configuration::NwpGrpcLogRecordExporterConfiguration &model,
    sdk::configuration::BuildMode mode)
{
  // Only kDry counts as dry; every other mode builds a live transport.
  const bool dry = mode == sdk::configuration::BuildMode::kDry;
  return std::make_unique<NwpLogRecordExporter>(
      ForBuild(MakeGrpcMessageTransport(model, NwpService::kLogs, dry), dry));
}

std::unique_ptr<NwpLogRecordExporter> NwpGrpcLogRecordExporterFactory::Create(ClientOptions options,
                                                                              bool insecure)
{
  // No ForBuild step here: the transport is always live, and the options, including their TLS
  // texts, are moved in whole.
  return std::make_unique<NwpLogRecordExporter>(
      std::make_unique<GrpcMessageTransport>(std::move(options), insecure, NwpService::kLogs));
}

void RegisterNwpGrpcLogRecordExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpGrpcLogRecordBuilder(std::make_unique<Builder>(registry));
}
}  // namespace nerivant::inline v1::exporters::nwp
