/*
 * Provides the SDK's tracer provider: it owns a shared TracerContext and hands out tracers per
 * instrumentation scope, each holding that same context. Flush and shutdown are forwarded to the
 * context, and destroying the provider shuts the context down so spans still held by processors
 * are exported. The factory's second overload builds the context from processors, a resource and a
 * sampler.
 */
#include <memory>
#include <utility>
#include <vector>

#include "nerivant/sdk/instrumentationscope/scope_cache.h"
#include "nerivant/sdk/trace/tracer_provider_factory.h"
#include "nerivant/trace/noop_tracer.h"
#include "sdk_tracer.h"

namespace nerivant::inline v1::sdk::trace
{
namespace
{
class SdkTracerProvider final : public TracerProvider
{
public:
  explicit SdkTracerProvider(std::shared_ptr<TracerContext> context) : context_(std::move(context))
  {
  }

  // What the processors still hold is exported before the provider goes.
  ~SdkTracerProvider() override { context_->Shutdown(); }

  nostd::shared_ptr<nerivant::trace::Tracer> GetTracer(
      nostd::string_view name,
      nostd::string_view version,
      nostd::string_view schema_url,
      const nerivant::common::KeyValueIterable *attributes) noexcept override
  {
    try
    {
      // The factory runs when the cache has no tracer for these arguments; it receives the scope
      // to keep and builds a tracer sharing context_.
      return tracers_.GetOrCreate(
          name, version, schema_url, attributes,
          [this](std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
          { return std::make_shared<detail::SdkTracer>(context_, std::move(scope)); });
    }
    catch (...)  // out of memory: a tracer that records nothing
    {
      // Any exception, not only out of memory, yields a no-op tracer, since GetTracer is noexcept.
      return std::make_shared<nerivant::trace::NoopTracer>();
    }
  }

  bool ForceFlush(Timeout timeout) noexcept override { return context_->ForceFlush(timeout); }
  bool Shutdown(Timeout timeout) noexcept override { return context_->Shutdown(timeout); }

private:
  std::shared_ptr<TracerContext> context_;
  sdk::instrumentationscope::ScopeCache<detail::SdkTracer> tracers_;
};
}  // namespace

std::unique_ptr<TracerProvider> TracerProviderFactory::Create(
    std::unique_ptr<TracerContext> context)
{
  return std::make_unique<SdkTracerProvider>(std::move(context));
}

std::unique_ptr<TracerProvider> TracerProviderFactory::Create(
    std::vector<std::unique_ptr<SpanProcessor>> &&processors,
    const sdk::resource::Resource &resource,
    std::unique_ptr<Sampler> sampler)
{
  return Create(
      std::make_unique<TracerContext>(std::move(processors), resource, std::move(sampler)));
}
}  // namespace nerivant::inline v1::sdk::trace
