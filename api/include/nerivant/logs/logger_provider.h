#pragma once

#include <initializer_list>
#include <utility>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/logs/logger.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::logs
{
// Hands out the logger of an instrumentation scope (name, version, schema
// URL and attributes). Safe to call from any thread; never returns null.
class LoggerProvider
{
public:
  virtual ~LoggerProvider() = default;

  // `attributes` is read during the call only; null means none.
  virtual nostd::shared_ptr<Logger> GetLogger(
      nostd::string_view name,
      nostd::string_view version                 = "",
      nostd::string_view schema_url              = "",
      const common::KeyValueIterable *attributes = nullptr) noexcept = 0;

  nostd::shared_ptr<Logger> GetLogger(nostd::string_view name,
                                      nostd::string_view version,
                                      nostd::string_view schema_url,
                                      Logger::AttributeList attributes) noexcept
  {
    const common::KeyValueIterableView<Logger::AttributeList> view{attributes};
    return GetLogger(name, version, schema_url, &view);
  }
};
}  // namespace nerivant::inline v1::logs
