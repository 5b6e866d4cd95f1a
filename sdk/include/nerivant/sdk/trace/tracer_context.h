#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/sdk/trace/id_generator.h"
#include "nerivant/sdk/trace/sampler.h"
#include "nerivant/sdk/trace/span_limits.h"
#include "nerivant/sdk/trace/span_processor.h"
#include "nerivant/sdk/trace/tracer_config.h"

namespace nerivant::inline v1::sdk::trace
{
using TracerConfigurator = sdk::instrumentationscope::ScopeConfigurator<TracerConfig>;

// Everything a tracer provider's tracers and spans share: processors,
// resource, sampler, id generator, tracer configurator and span limits.
// Fixed once constructed, so any thread may read it without a lock.
//
// Recordables refer to the resource and to their tracer's scope without
// owning them. Both are kept in one shared owner that every processor is
// given (SpanProcessor::KeepAlive), so they outlive an export still running
// after the context is gone.
class TracerContext
{
public:
  // Null parts take their defaults: a parent-based sampler with an always-on
  // root, random ids, every tracer enabled. Null processors are left out.
  explicit TracerContext(
      std::vector<std::unique_ptr<SpanProcessor>> &&processors,
      const sdk::resource::Resource &resource          = sdk::resource::Resource::GetDefault(),
      std::unique_ptr<Sampler> sampler                 = nullptr,
      std::unique_ptr<IdGenerator> id_generator        = nullptr,
      std::unique_ptr<TracerConfigurator> configurator = nullptr,
      SpanLimits span_limits                           = {});
  TracerContext(const TracerContext &)            = delete;
  TracerContext &operator=(const TracerContext &) = delete;

  const std::vector<std::unique_ptr<SpanProcessor>> &GetProcessors() const noexcept
  {
    return processors_;
  }
  const sdk::resource::Resource &GetResource() const noexcept { return referenced_->resource; }
  Sampler &GetSampler() const noexcept { return *sampler_; }
  IdGenerator &GetIdGenerator() const noexcept { return *id_generator_; }
  const TracerConfigurator &GetTracerConfigurator() const noexcept { return *configurator_; }
  const SpanLimits &GetSpanLimits() const noexcept { return span_limits_; }

  // Reach every processor; the timeout bounds the whole call. False when a
  // processor failed or time ran out. A second Shutdown does nothing and
  // returns false; ForceFlush after Shutdown returns false.
  bool ForceFlush(SpanProcessor::Timeout timeout = (SpanProcessor::Timeout::max)()) noexcept;
  bool Shutdown(SpanProcessor::Timeout timeout = (SpanProcessor::Timeout::max)()) noexcept;
  bool IsShutdown() const noexcept { return shutdown_.load(std::memory_order_acquire); }

  // Takes `scope` into the shared owner of what recordables refer to and
  // returns it; it stays valid as long as the context and anything its
  // processors still run. Any thread may call it.
  const sdk::instrumentationscope::InstrumentationScope &KeepScope(
      std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope);

private:
  struct Referenced
  {
    explicit Referenced(const sdk::resource::Resource &r) : resource(r) {}
    const sdk::resource::Resource resource;
    std::mutex mutex;  // guards scopes
    std::vector<std::unique_ptr<sdk::instrumentationscope::InstrumentationScope>> scopes;
  };

  const std::shared_ptr<Referenced> referenced_;
  std::unique_ptr<Sampler> sampler_;
  std::unique_ptr<IdGenerator> id_generator_;
  std::unique_ptr<TracerConfigurator> configurator_;
  SpanLimits span_limits_;
  std::vector<std::unique_ptr<SpanProcessor>> processors_;
  std::atomic<bool> shutdown_{false};
};
}  // namespace nerivant::inline v1::sdk::trace
