#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/trace/tracer_context.h"
#include "nerivant/sdk/trace/tracer_provider.h"

namespace nerivant::inline v1::sdk::trace
{
// Makes the SDK's tracer provider.
//
// It hands out one tracer per instrumentation scope (name, version, schema
// URL and attributes; asking again gives the same tracer) and gives each the
// config the context's tracer configurator chooses for its scope: a disabled
// tracer reports Enabled() == false and starts non-recording spans that carry
// their parent's context. After Shutdown every tracer, old or new, starts
// non-recording spans. Destroying the provider shuts it down, so what its
// processors buffer is exported before it goes.
class TracerProviderFactory
{
public:
  // A null `context` stands for one with defaults and no processor.
  static std::unique_ptr<TracerProvider> Create(std::unique_ptr<TracerContext> context);

  // A context made of these parts first (see TracerContext).
  static std::unique_ptr<TracerProvider> Create(
      std::vector<std::unique_ptr<SpanProcessor>> &&processors,
      const sdk::resource::Resource &resource = sdk::resource::Resource::GetDefault(),
      std::unique_ptr<Sampler> sampler        = nullptr);
};
}  // namespace nerivant::inline v1::sdk::trace
