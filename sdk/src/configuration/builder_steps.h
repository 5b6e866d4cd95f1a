#pragma once

// The steps every signal's builder libraries take the same way: finding a
// builder in the registry and calling it (with its Debug line, or the
// UnsupportedException naming what is missing), dispatching a record to a
// visitor, the batch processor options a record asks for, and a scope
// configurator from name patterns.

#include <memory>
#include <utility>

#include "nerivant/sdk/common/batch_export.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/match_name_pattern.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"

namespace nerivant::inline v1::sdk::configuration::detail
{
// The builder `builder`, or an UnsupportedException with `missing`.
template <class Builder, class Message>
const Builder &Require(const Builder *builder, const Message &missing)
{
  if (builder == nullptr)
  {
    throw UnsupportedException(missing);
  }
  return *builder;
}

// One typed create step: the slot's builder, the Debug line, the build.
template <class Builder, class Model, class... Parts>
auto CreateTyped(const Builder *builder,
                 const char *missing,
                 const char *debug_line,
                 const Model *model,
                 Parts &&...parts)
{
  const Builder &found = Require(builder, missing);
  NRVT_LOG_DEBUG(debug_line);
  return found.Build(model, std::forward<Parts>(parts)...);
}

// One extension create step: the builder registered under the record's
// name; both texts are followed by the name.
template <class Builder, class Model>
auto CreateNamed(const Builder *builder,
                 const char *missing_prefix,
                 const char *debug_prefix,
                 const Model *model)
{
  if (builder == nullptr)
  {
    throw UnsupportedException(missing_prefix + model->name);
  }
  NRVT_LOG_DEBUG(debug_prefix << model->name);
  return builder->Build(model);
}

// Dispatches `model` to a fresh Visitor (constructed from the registry) and
// returns its result; a null model is refused with `missing`.
template <class Visitor, class Registry, class Model>
auto Dispatch(const Registry *registry, const std::unique_ptr<Model> &model, const char *missing)
{
  if (!model)
  {
    throw UnsupportedException(missing);
  }
  Visitor visitor(registry);
  model->Accept(&visitor);
  return std::move(visitor.result);
}

// Batch processor options (defaulted from the environment by their own
// constructor) with all four values of the record: the configuration,
// whose parser fills in the defaults, always wins over the environment.
template <class Options, class Model>
Options BatchOptionsFrom(const Model &model)
{
  Options options;
  options.max_queue_size        = model.max_queue_size;
  options.schedule_delay        = sdk::common::BatchExportOptions::Duration(model.schedule_delay);
  options.export_timeout        = sdk::common::BatchExportOptions::Duration(model.export_timeout);
  options.max_export_batch_size = model.max_export_batch_size;
  return options;
}

// A scope configurator yielding the config of the first entry whose `name`
// pattern matches the scope's name, in entry order, else the default;
// `to_config` turns a record's config into the SDK's.
template <class Config, class DefaultRecord, class Entries, class ToConfig>
std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<Config>> MakePatternConfigurator(
    const DefaultRecord &default_config,
    const Entries &entries,
    ToConfig to_config)
{
  using Configurator = sdk::instrumentationscope::ScopeConfigurator<Config>;
  typename Configurator::Builder builder(to_config(default_config));
  for (const auto &entry : entries)
  {
    builder.AddCondition(
        [pattern = entry.name](const sdk::instrumentationscope::InstrumentationScope &scope)
        { return MatchNamePattern(pattern, scope.GetName()); },
        to_config(entry.config));
  }
  return std::make_unique<Configurator>(builder.Build());
}
}  // namespace nerivant::inline v1::sdk::configuration::detail
