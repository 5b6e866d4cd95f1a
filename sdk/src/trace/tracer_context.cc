/*
 * Holds what all tracers of a provider share: processors, sampler, id generator, configurator,
 * limits, and the resource with the kept instrumentation scopes. ForceFlush and Shutdown pass one
 * overall timeout to each processor in turn through a Deadline, so the whole call stays within it;
 * Shutdown runs only once.
 */
#include "nerivant/sdk/trace/tracer_context.h"

#include <algorithm>
#include <utility>

#include "nerivant/sdk/trace/samplers.h"

namespace nerivant::inline v1::sdk::trace
{
namespace
{
using Clock   = std::chrono::steady_clock;
using Timeout = SpanProcessor::Timeout;

// Spreads one timeout over several calls made one after the other.
class Deadline
{
public:
  // A timeout that would carry now past the clock's maximum means no deadline; capping end_ at max
  // avoids overflowing now + timeout, as with Timeout::max().
  explicit Deadline(Timeout timeout)
      : end_(timeout >= std::chrono::duration_cast<Timeout>(Clock::time_point::max() - Clock::now())
                 ? Clock::time_point::max()
                 : Clock::now() + timeout)
  {
  }

  Timeout Remaining() const
  {
    if (end_ == Clock::time_point::max())
    {
      return (Timeout::max)();
    }
    const auto now = Clock::now();
    // With a 100 ms timeout, if the first processor takes 70 ms the second gets about 30 ms, and
    // any called after the deadline get zero.
    return now >= end_ ? Timeout::zero() : std::chrono::duration_cast<Timeout>(end_ - now);
  }

private:
  Clock::time_point end_;
};
}  // namespace

TracerContext::TracerContext(std::vector<std::unique_ptr<SpanProcessor>> &&processors,
                             const sdk::resource::Resource &resource,
                             std::unique_ptr<Sampler> sampler,
                             std::unique_ptr<IdGenerator> id_generator,
                             std::unique_ptr<TracerConfigurator> configurator,
                             SpanLimits span_limits)
    : referenced_(std::make_shared<Referenced>(resource)),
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
  // Null processors are removed, so the loops below may call through every entry.
  processors_.erase(std::remove(processors_.begin(), processors_.end(), nullptr),
                    processors_.end());
  for (const auto &processor : processors_)
  {
    // Each processor shares ownership of the resource and the kept scopes.
    processor->KeepAlive(referenced_);
  }
}

const sdk::instrumentationscope::InstrumentationScope &TracerContext::KeepScope(
    std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
{
  std::lock_guard<std::mutex> lock(referenced_->mutex);
  referenced_->scopes.push_back(std::move(scope));
  // The vector holds unique_ptrs, so the returned reference stays valid as later scopes grow it.
  return *referenced_->scopes.back();
}

bool TracerContext::ForceFlush(SpanProcessor::Timeout timeout) noexcept
{
  if (IsShutdown())
  {
    return false;
  }
  const Deadline deadline(timeout);
  bool ok = true;
  for (const auto &processor : processors_)
  {
    // The call comes before && ok, so one failing processor does not stop the rest from flushing.
    ok = processor->ForceFlush(deadline.Remaining()) && ok;
  }
  return ok;
}

bool TracerContext::Shutdown(SpanProcessor::Timeout timeout) noexcept
{
  // Only the first caller sees false from exchange and shuts the processors down; later calls
  // return false.
  if (shutdown_.exchange(true, std::memory_order_acq_rel))
  {
    return false;
  }
  const Deadline deadline(timeout);
  bool ok = true;
  for (const auto &processor : processors_)
  {
    ok = processor->Shutdown(deadline.Remaining()) && ok;
  }
  return ok;
}
}  // namespace nerivant::inline v1::sdk::trace
