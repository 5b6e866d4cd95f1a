#include "nerivant/sdk/trace/tracer_context.h"

#include <algorithm>
#include <utility>

#include "nerivant/sdk/common/deadline.h"
#include "nerivant/sdk/trace/samplers.h"

namespace nerivant::inline v1::sdk::trace
{
TracerContext::TracerContext(std::vector<std::unique_ptr<SpanProcessor>> &&processors,
                             const sdk::resource::Resource &resource,
                             std::unique_ptr<Sampler> sampler,
                             std::unique_ptr<IdGenerator> id_generator,
                             std::unique_ptr<TracerConfigurator> configurator,
                             SpanLimits span_limits)
    : referenced_(std::make_shared<sdk::instrumentationscope::detail::RecordReferences>(resource)),
      sampler_(sampler ? std::move(sampler)
                       : ParentBasedSamplerFactory::Create(AlwaysOnSamplerFactory::Create())),
      id_generator_(id_generator ? std::move(id_generator) : RandomIdGeneratorFactory::Create()),
      configurator_(configurator
                        ? std::move(configurator)
                        : std::make_unique<TracerConfigurator>(
                              TracerConfigurator::Builder(TracerConfig::Default()).Build())),
      span_limits_(span_limits),
      processors_(std::move(processors))
{
  processors_.erase(std::remove(processors_.begin(), processors_.end(), nullptr),
                    processors_.end());
  for (const auto &processor : processors_)
  {
    processor->KeepAlive(referenced_);
  }
}

const sdk::instrumentationscope::InstrumentationScope &TracerContext::KeepScope(
    std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
{
  return referenced_->KeepScope(std::move(scope));
}

bool TracerContext::ForceFlush(SpanProcessor::Timeout timeout) noexcept
{
  if (IsShutdown())
  {
    return false;
  }
  return common::detail::CallEachWithin(
      processors_, timeout,
      [](const std::unique_ptr<SpanProcessor> &processor, SpanProcessor::Timeout left)
      { return processor->ForceFlush(left); });
}

bool TracerContext::Shutdown(SpanProcessor::Timeout timeout) noexcept
{
  if (shutdown_.exchange(true, std::memory_order_acq_rel))
  {
    return false;
  }
  return common::detail::CallEachWithin(
      processors_, timeout,
      [](const std::unique_ptr<SpanProcessor> &processor, SpanProcessor::Timeout left)
      { return processor->Shutdown(left); });
}
}  // namespace nerivant::inline v1::sdk::trace
