#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
// Chooses the config of type T for an instrumentation scope: the config of the
// first condition, in the order added, whose predicate accepts the scope, or
// the default config when none does.
//
// Immutable once built, so a provider can keep one and call it from any
// thread at once; the predicates must then be safe to call concurrently too
// (those added here hold only copies of what they compare with).
template <class T>
class ScopeConfigurator
{
public:
  using Predicate = std::function<bool(const InstrumentationScope &)>;

private:
  struct Condition
  {
    Predicate predicate;
    T config;
  };

public:
  class Builder
  {
  public:
    explicit Builder(T default_config) : default_config_(std::move(default_config)) {}

    // Conditions are tried in the order they are added.
    Builder &AddCondition(Predicate predicate, T config)
    {
      conditions_.push_back(Condition{std::move(predicate), std::move(config)});
      return *this;
    }

    // A condition accepting the scopes whose name is exactly `name`.
    Builder &AddConditionNameEquals(nostd::string_view name, T config)
    {
      return AddCondition([name = std::string(name)](const InstrumentationScope &scope)
                          { return scope.GetName() == name; },
                          std::move(config));
    }

    ScopeConfigurator Build() const { return ScopeConfigurator(default_config_, conditions_); }

  private:
    T default_config_;
    std::vector<Condition> conditions_;
  };

  // The returned reference lives as long as this configurator.
  const T &ComputeConfig(const InstrumentationScope &scope) const
  {
    for (const Condition &condition : conditions_)
    {
      if (condition.predicate(scope))
      {
        return condition.config;
      }
    }
    return default_config_;
  }

  const T &operator()(const InstrumentationScope &scope) const { return ComputeConfig(scope); }

private:
  ScopeConfigurator(T default_config, std::vector<Condition> conditions)
      : default_config_(std::move(default_config)), conditions_(std::move(conditions))
  {
  }

  T default_config_;
  std::vector<Condition> conditions_;
};
}  // namespace nerivant::inline v1::sdk::instrumentationscope
