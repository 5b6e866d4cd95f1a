#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/metrics/attribute_list.h"
#include "nerivant/metrics/meter.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::metrics
{
// Hands out the meter of an instrumentation scope (name, version, schema URL
// and attributes). Safe to call from any thread; never returns null.
class MeterProvider
{
public:
  virtual ~MeterProvider() = default;

  // `attributes` is read during the call only; null means none.
  virtual nostd::shared_ptr<Meter> GetMeter(
      nostd::string_view name,
      nostd::string_view version                 = "",
      nostd::string_view schema_url              = "",
      const common::KeyValueIterable *attributes = nullptr) noexcept = 0;

  nostd::shared_ptr<Meter> GetMeter(nostd::string_view name,
                                    nostd::string_view version,
                                    nostd::string_view schema_url,
                                    AttributeList attributes) noexcept
  {
    const AttributeListView view{attributes};
    return GetMeter(name, version, schema_url, &view);
  }
};
}  // namespace nerivant::inline v1::metrics
