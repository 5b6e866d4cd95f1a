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
  std::unique_ptr<sdk::trace::SpanExporter> Build(
      const sdk::configuration::NwpGrpcSpanExporterConfiguration *model) const override
  {
    return NwpGrpcSpanExporterFactory::Create(*model);
  }
};
}  // namespace

std::unique_ptr<NwpSpanExporter> NwpGrpcSpanExporterFactory::Create(
    const sdk::configuration::NwpGrpcSpanExporterConfiguration &model)
{
  return std::make_unique<NwpSpanExporter>(MakeGrpcMessageTransport(model, NwpService::kTrace));
}

std::unique_ptr<NwpSpanExporter> NwpGrpcSpanExporterFactory::Create(ClientOptions options,
                                                                    bool insecure)
{
  return std::make_unique<NwpSpanExporter>(
      std::make_unique<GrpcMessageTransport>(std::move(options), insecure, NwpService::kTrace));
}

void RegisterNwpGrpcSpanExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpGrpcSpanBuilder(std::make_unique<Builder>());
}
}  // namespace nerivant::inline v1::exporters::nwp
