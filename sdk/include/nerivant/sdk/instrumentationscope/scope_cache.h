#pragma once

// One object per instrumentation scope, for providers handing out tracers,
// loggers and the like: asking twice for the same scope gives the same one.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
// T has `const InstrumentationScope &scope() const`. Lookups are linear and
// locked: providers are asked for an object once per scope, never on the
// record path.
template <class T>
class ScopeCache
{
public:
  // The object of the scope, made by `make(std::unique_ptr<InstrumentationScope>)`
  // (returning std::shared_ptr<T>) the first time the scope is asked for.
  // Throws what allocation or `make` throws; the cache is unchanged then.
  template <class Make>
  std::shared_ptr<T> GetOrCreate(nostd::string_view name,
                                 nostd::string_view version,
                                 nostd::string_view schema_url,
                                 const nerivant::common::KeyValueIterable *attributes,
                                 Make make)
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &object : objects_)
    {
      if (object->scope().equal(name, version, schema_url, attributes))
      {
        return object;
      }
    }
    auto scope =
        InstrumentationScope::Create(name, version, schema_url,
                                     attributes != nullptr ? sdk::common::AttributeMap(*attributes)
                                                           : sdk::common::AttributeMap());
    objects_.push_back(make(std::move(scope)));
    return objects_.back();
  }

private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<T>> objects_;
};
}  // namespace nerivant::inline v1::sdk::instrumentationscope
