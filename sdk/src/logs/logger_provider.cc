/*
 * Provides the logger provider that the factory returns. It owns one shared LoggerContext, holding
 * the processors, resource, configurator and limits, and keeps a cache of SdkLoggers keyed by
 * instrumentation scope; whether a call with equal name, version, schema URL and attributes reuses
 * a logger is up to ScopeCache. ForceFlush and Shutdown are passed to the context, and destroying
 * the provider shuts the context down with no time limit.
 */
#include <memory>
#include <utility>
#include <vector>

#include "nerivant/logs/noop_logger.h"
#include "nerivant/sdk/instrumentationscope/scope_cache.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "sdk_logger.h"

namespace nerivant::inline v1::sdk::logs
{
namespace
{
class SdkLoggerProvider final : public LoggerProvider
{
public:
  explicit SdkLoggerProvider(std::shared_ptr<detail::LoggerContext> context)
      : context_(std::move(context))
  {
  }

  // What the processors still hold is exported before the provider goes.
  ~SdkLoggerProvider() override { context_->Shutdown((Timeout::max)()); }

  using LoggerProvider::GetLogger;
  nostd::shared_ptr<nerivant::logs::Logger> GetLogger(
      nostd::string_view name,
      nostd::string_view version,
      nostd::string_view schema_url,
      const nerivant::common::KeyValueIterable *attributes) noexcept override
  {
    try
    {
      // The lambda runs only when the cache has no matching logger; every logger it builds shares
      // context_, which keeps the context alive as long as that logger exists.
      return loggers_.GetOrCreate(
          name, version, schema_url, attributes,
          [this](std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
          { return std::make_shared<detail::SdkLogger>(context_, std::move(scope)); });
    }
    catch (...)  // out of memory: a logger that records nothing
    {
      // The no-op logger is not cached, so a later call can still get a real logger.
      return std::make_shared<nerivant::logs::NoopLogger>();
    }
  }

  bool ForceFlush(Timeout timeout) noexcept override { return context_->ForceFlush(timeout); }
  bool Shutdown(Timeout timeout) noexcept override { return context_->Shutdown(timeout); }

private:
  std::shared_ptr<detail::LoggerContext> context_;
  sdk::instrumentationscope::ScopeCache<detail::SdkLogger> loggers_;
};
}  // namespace

std::unique_ptr<LoggerProvider> LoggerProviderFactory::Create(
    std::vector<std::unique_ptr<LogRecordProcessor>> &&processors,
    const sdk::resource::Resource &resource,
    std::unique_ptr<LoggerConfigurator> configurator,
    const LogRecordLimits &limits)
{
  // The context is shared so that loggers already handed out keep it alive after the provider is
  // gone.
  return std::make_unique<SdkLoggerProvider>(std::make_shared<detail::LoggerContext>(
      std::move(processors), resource, std::move(configurator), limits));
}

std::unique_ptr<LoggerProvider> LoggerProviderFactory::Create(
    std::unique_ptr<LogRecordProcessor> &&processor,
    const sdk::resource::Resource &resource)
{
  std::vector<std::unique_ptr<LogRecordProcessor>> processors;
  // A null processor is removed by the LoggerContext constructor, which leaves no processors;
  // loggers then record nothing.
  processors.push_back(std::move(processor));
  return Create(std::move(processors), resource);
}
}  // namespace nerivant::inline v1::sdk::logs
