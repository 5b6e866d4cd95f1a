#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/logs/log_record_limits.h"
#include "nerivant/sdk/logs/log_record_processor.h"
#include "nerivant/sdk/logs/logger_config.h"
#include "nerivant/sdk/logs/logger_provider.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::logs
{
using LoggerConfigurator = sdk::instrumentationscope::ScopeConfigurator<LoggerConfig>;

// Makes the SDK's logger provider.
//
// It hands out one logger per instrumentation scope (name, version, schema
// URL and attributes; asking again gives the same logger) and gives each the
// config the configurator chooses for its scope:
// - a disabled logger reports Enabled() == false and creates no records;
// - a record below the minimum severity is dropped (one without a severity
//   never is), and Enabled(severity) says so without building anything;
// - a trace-based logger drops records written in the context of a span that
//   is not sampled (the current span, or the trace context set on the
//   record); records outside any span are kept.
// Each emitted record gets the provider's resource, its logger's scope, an
// observed timestamp (and the same timestamp when it was given none), the
// trace context of the current span unless one was set on it, and the limits:
// attributes beyond the count limit are dropped and counted (a key set again
// is not a new attribute), strings and string-array elements longer than the
// value length limit are cut on a UTF-8 character boundary.
//
// ForceFlush and Shutdown reach every processor within one timeout. After
// Shutdown every logger, old or new, drops its records. Destroying the
// provider shuts it down, so what its processors buffer is exported before it
// goes; loggers still held keep the processors alive but record nothing.
class LoggerProviderFactory
{
public:
  // Null processors are left out; a null configurator enables every logger
  // with no minimum severity.
  static std::unique_ptr<LoggerProvider> Create(
      std::vector<std::unique_ptr<LogRecordProcessor>> &&processors,
      const sdk::resource::Resource &resource          = sdk::resource::Resource::GetDefault(),
      std::unique_ptr<LoggerConfigurator> configurator = nullptr,
      const LogRecordLimits &limits                    = {});

  // One processor.
  static std::unique_ptr<LoggerProvider> Create(
      std::unique_ptr<LogRecordProcessor> &&processor,
      const sdk::resource::Resource &resource = sdk::resource::Resource::GetDefault());
};
}  // namespace nerivant::inline v1::sdk::logs
