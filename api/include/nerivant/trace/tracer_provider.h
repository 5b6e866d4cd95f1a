#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/trace/tracer.h"

namespace nerivant::inline v1::trace
{
// Hands out tracers, one per instrumentation scope (name, version, schema
// URL and attributes). Never returns null. Safe to call from any thread.
class TracerProvider
{
public:
  virtual ~TracerProvider() = default;

  virtual nostd::shared_ptr<Tracer> GetTracer(
      nostd::string_view name,
      nostd::string_view version                 = {},
      nostd::string_view schema_url              = {},
      const common::KeyValueIterable *attributes = nullptr) noexcept = 0;
};
}  // namespace nerivant::inline v1::trace
