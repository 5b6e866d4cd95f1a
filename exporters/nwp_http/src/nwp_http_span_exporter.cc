#include "nerivant/exporters/nwp_http/nwp_http_span_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/http_client.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_builder.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class Builder final : public sdk::configuration::NwpHttpSpanExporterBuilder
{
public:
  std::unique_ptr<sdk::trace::SpanExporter> Build(
      const sdk::configuration::NwpHttpSpanExporterConfiguration *model) const override
  {
    return NwpHttpSpanExporterFactory::Create(*model);
  }
};
}  // namespace

std::unique_ptr<NwpSpanExporter> NwpHttpSpanExporterFactory::Create(
    const sdk::configuration::NwpHttpSpanExporterConfiguration &model)
{
  return std::make_unique<NwpSpanExporter>(MakeHttpMessageTransport(model));
}

std::unique_ptr<NwpSpanExporter> NwpHttpSpanExporterFactory::Create(
    ClientOptions options,
    sdk::configuration::NwpHttpEncoding encoding)
{
  return std::make_unique<NwpSpanExporter>(MakeHttpMessageTransport(std::move(options), encoding));
}

void RegisterNwpHttpSpanExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpHttpSpanBuilder(std::make_unique<Builder>());
}
}  // namespace nerivant::inline v1::exporters::nwp
