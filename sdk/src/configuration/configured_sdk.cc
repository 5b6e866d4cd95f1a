/*
 * Creates a ConfiguredSdk from a parsed model through SdkBuilder. It can install its propagator
 * and providers as the process globals or remove them, and it can flush or shut down its tracer,
 * meter and logger providers under one shared deadline. Create turns every builder exception into
 * a logged error and a null result. Install and UnInstall touch only the globals for parts this
 * SDK holds.
 */
#include "nerivant/sdk/configuration/configured_sdk.h"

#include <exception>

#include "nerivant/context/propagation/global_propagator.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/common/deadline.h"
#include "nerivant/sdk/configuration/sdk_builder.h"
#include "nerivant/trace/provider.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Calls `call(provider, time_left)` for each provider `sdk` holds, tracer,
// meter, logger, within one timeout; true when every call returned true.
template <class Call>
bool CallEachProvider(const ConfiguredSdk &sdk, ConfiguredSdk::Timeout timeout, Call call)
{
  // The deadline is fixed once, so time used by the tracer provider is gone for the meter and
  // logger providers; each gets only what remains.
  const auto deadline = common::detail::DeadlineAfter(timeout);
  bool ok             = true;
  auto each           = [&](const auto &provider)
  {
    if (provider)
    {
      // The call comes first in the &&, so every provider is called even after an earlier one
      // returned false; ok only records that a failure happened.
      ok = call(*provider, common::detail::Remaining<ConfiguredSdk::Timeout>(deadline)) && ok;
    }
  };
  each(sdk.tracer_provider);
  each(sdk.meter_provider);
  each(sdk.logger_provider);
  return ok;
}
}  // namespace

std::unique_ptr<ConfiguredSdk> ConfiguredSdk::Create(std::shared_ptr<Registry> registry,
                                                     const std::unique_ptr<Configuration> &model)
{
  if (!model)
  {
    // A null model gives null without any log line, unlike a builder failure.
    return nullptr;
  }
  try
  {
    SdkBuilder builder(std::move(registry));
    return builder.CreateConfiguredSdk(model);
  }
  catch (const std::exception &e)
  {
    NRVT_LOG_ERROR("[Configured Sdk] builder failed with exception: " << e.what());
  }
  catch (...)
  {
    NRVT_LOG_ERROR("[Configured Sdk] builder failed with unknown exception.");
  }
  return nullptr;
}

void ConfiguredSdk::Install()
{
  if (propagator)
  {
    context::propagation::GlobalTextMapPropagator::SetGlobalPropagator(propagator);
  }
  if (tracer_provider)
  {
    nerivant::trace::Provider::SetTracerProvider(tracer_provider);
  }
  if (meter_provider)
  {
    nerivant::metrics::Provider::SetMeterProvider(meter_provider);
  }
  if (logger_provider)
  {
    nerivant::logs::Provider::SetLoggerProvider(logger_provider);
  }
}

void ConfiguredSdk::UnInstall()
{
  if (propagator)
  {
    // This resets the global to null whenever this SDK holds a propagator, without checking what
    // is installed at that moment.
    context::propagation::GlobalTextMapPropagator::SetGlobalPropagator(nullptr);
  }
  if (tracer_provider)
  {
    nerivant::trace::Provider::SetTracerProvider(nullptr);
  }
  if (meter_provider)
  {
    nerivant::metrics::Provider::SetMeterProvider(nullptr);
  }
  if (logger_provider)
  {
    nerivant::logs::Provider::SetLoggerProvider(nullptr);
  }
}

bool ConfiguredSdk::ForceFlush(Timeout timeout) noexcept
{
  return CallEachProvider(*this, timeout,
                          [](auto &provider, Timeout left) { return provider.ForceFlush(left); });
}

bool ConfiguredSdk::Shutdown(Timeout timeout) noexcept
{
  return CallEachProvider(*this, timeout,
                          [](auto &provider, Timeout left) { return provider.Shutdown(left); });
}
}  // namespace nerivant::inline v1::sdk::configuration
