#include "nerivant/exporters/nwp_http/nwp_http_log_record_exporter.h"

#include <utility>

#include "nerivant/exporters/nwp/http_client.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_builder.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
class Builder final : public sdk::configuration::NwpHttpLogRecordExporterBuilder
{
public:
  std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const sdk::configuration::NwpHttpLogRecordExporterConfiguration *model) const override
  {
    return NwpHttpLogRecordExporterFactory::Create(*model);
  }
};
}  // namespace

std::unique_ptr<NwpLogRecordExporter> NwpHttpLogRecordExporterFactory::Create(
    const sdk::configuration::NwpHttpLogRecordExporterConfiguration &model)
{
  return std::make_unique<NwpLogRecordExporter>(MakeHttpMessageTransport(model));
}

std::unique_ptr<NwpLogRecordExporter> NwpHttpLogRecordExporterFactory::Create(
    ClientOptions options,
    sdk::configuration::NwpHttpEncoding encoding)
{
  return std::make_unique<NwpLogRecordExporter>(
      MakeHttpMessageTransport(std::move(options), encoding));
}

void RegisterNwpHttpLogRecordExporterBuilder(sdk::configuration::Registry *registry)
{
  registry->SetNwpHttpLogRecordBuilder(std::make_unique<Builder>());
}
}  // namespace nerivant::inline v1::exporters::nwp
