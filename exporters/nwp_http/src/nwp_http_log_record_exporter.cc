/*
 * Builds nwp log record exporters that send over HTTP, either from an nwp_http configuration entry
 * or from client options, and registers a builder that a registry calls for such entries. Both
 * paths make their transport with MakeHttpMessageTransport. The registered builder passes on the
 * registry's build mode, so in a dry build the transport goes through ForBuild with true.
 */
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
  explicit Builder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  std::unique_ptr<sdk::logs::LogRecordExporter> Build(
      const sdk::configuration::NwpHttpLogRecordExporterConfiguration *model) const override
  {
    // `model` is dereferenced without a check, so callers must pass a non-null entry. The mode is
    // read from the registry on each Build, not fixed when the builder is registered.
    return NwpHttpLogRecordExporterFactory::Create(*model, registry_->GetBuildMode());
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

std::unique_ptr<NwpLogRecordExporter> NwpHttpLogRecordExporterFactory::Create(
    const sdk::configuration::NwpHttpLogRecordExporterConfiguration &model,
    sdk::configuration::BuildMode mode)
{
  return std::make_unique<NwpLogRecordExporter>(
      ForBuild(MakeHttpMessageTransport(model), mode == sdk::configuration::BuildMode::kDry));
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
  registry->SetNwpHttpLogRecordBuilder(std::make_unique<Builder>(registry));
}
}  // namespace nerivant::inline v1::exporters::nwp
