#pragma once

#include <memory>

#include "nerivant/sdk/configuration/logger_provider_builder_context.h"
#include "nerivant/sdk/configuration/logger_provider_configuration.h"
#include "nerivant/sdk/logs/logger_provider.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes the logger provider of "logger_provider", looking its components up in `context.registry`.
// Called once per build; the context lives only during the call.
class LoggerProviderBuilder
{
public:
  virtual ~LoggerProviderBuilder() = default;
  virtual std::shared_ptr<sdk::logs::LoggerProvider> Build(
      const LoggerProviderBuilderContext &context,
      const LoggerProviderConfiguration *model) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
