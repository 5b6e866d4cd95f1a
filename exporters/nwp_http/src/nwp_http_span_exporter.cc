/*
 * Builds nwp span exporters that send over HTTP, and registers the matching builder with a
 * configuration registry. The registry's Builder passes each span exporter entry and the
 * registry's build mode to the configuration overload of Create. That overload puts the HTTP
 * message transport through ForBuild, with a dry flag, before handing it to NwpSpanExporter. The
 * options overload uses the transport as made.
 */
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
  explicit Builder(const sdk::configuration::Registry *registry) : registry_(registry) {}

  std::unique_ptr<sdk::trace::SpanExporter> Build(
      const sdk::configuration::NwpHttpSpanExporterConfiguration *model) const override
  {
    // The model pointer is dereferenced unchecked, so callers must pass a non-null entry.
    return NwpHttpSpanExporterFactory::Create(*model, registry_->GetBuildMode());
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

std::unique_ptr<NwpSpanExporter> NwpHttpSpanExporterFactory::Create(
    const sdk::configuration::NwpHttpSpanExporterConfiguration &model,
    sdk::configuration::BuildMode mode)
{
  // The dry flag passed to ForBuild is true only when the registry's mode is BuildMode::kDry.
  return std::make_unique<NwpSpanExporter>(
      ForBuild(MakeHttpMessageTransport(model), mode == sdk::configuration::BuildMode::kDry));
}

std::unique_ptr<NwpSpanExporter> NwpHttpSpanExporterFactory::Create(
    ClientOptions options,
    sdk::configuration::NwpHttpEncoding encoding)
{
  return std::make_unique<NwpSpanExporter>(MakeHttpMessageTransport(std::move(options), encoding));
}

void RegisterNwpHttpSpanExporterBuilder(sdk::configuration::Registry *registry)
{
  // The builder keeps the registry pointer, so the registry must outlive the builder it is given.
  registry->SetNwpHttpSpanBuilder(std::make_unique<Builder>(registry));
}
}  // namespace nerivant::inline v1::exporters::nwp
