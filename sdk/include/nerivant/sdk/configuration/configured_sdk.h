#pragma once

#include <chrono>
#include <memory>

#include "nerivant/context/propagation/text_map_propagator.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/logs/logger_provider.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/sdk/trace/tracer_provider.h"

namespace nerivant::inline v1::sdk::configuration
{
// The SDK a configuration describes: its resource, propagator and providers
// (null where the configuration asks for none, or is disabled).
//
// Shares the providers and the propagator with the process-wide slots after
// Install; destroying it releases only its own references.
class ConfiguredSdk
{
public:
  // Builds the SDK of `model` with the builders of `registry`. Null when
  // `model` is null (silently) or when building fails (one Error line); a
  // null `registry` fails every build. Sets the process-wide SDK log level
  // to the configured one. Never throws. `model` and `registry` are needed
  // only during the call.
  static std::unique_ptr<ConfiguredSdk> Create(std::shared_ptr<Registry> registry,
                                               const std::unique_ptr<Configuration> &model);

  // Publishes each part that is set as the process-wide propagator and
  // providers; parts that are null leave their slot as it is.
  void Install();

  // Puts a fresh no-op in each slot this SDK has a part for.
  void UnInstall();

  using Timeout = std::chrono::microseconds;

  // Pushes out what the tracer, meter and logger providers buffer, in this
  // order, all within the one timeout. False when a provider failed or time
  // ran out; true when there is no provider.
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept;

  // Shuts the providers down, in the same order and within the one timeout:
  // what they buffer is exported first, then they record nothing more, even
  // where they are still installed (UnInstall first to put no-ops back).
  // False when a provider failed, time ran out, or it was already shut
  // down. Only the application calls this: building, installing and
  // destroying never do.
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept;

  sdk::common::internal_log::LogLevel log_level{sdk::common::internal_log::LogLevel::Info};
  sdk::resource::Resource resource{sdk::resource::Resource::GetEmpty()};
  std::shared_ptr<sdk::trace::TracerProvider> tracer_provider;
  std::shared_ptr<context::propagation::TextMapPropagator> propagator;
  std::shared_ptr<sdk::metrics::MeterProvider> meter_provider;
  std::shared_ptr<sdk::logs::LoggerProvider> logger_provider;
};
}  // namespace nerivant::inline v1::sdk::configuration
