#pragma once

#include <memory>

#include "nerivant/trace/noop_tracer.h"
#include "nerivant/trace/tracer_provider.h"

namespace nerivant::inline v1::trace
{
// Hands out one shared NoopTracer for every scope.
class NoopTracerProvider final : public TracerProvider
{
public:
  NoopTracerProvider() : tracer_(std::make_shared<NoopTracer>()) {}

  nostd::shared_ptr<Tracer> GetTracer(
      nostd::string_view /* name */,
      nostd::string_view /* version */                  = {},
      nostd::string_view /* schema_url */               = {},
      const common::KeyValueIterable * /* attributes */ = nullptr) noexcept override
  {
    return tracer_;
  }

private:
  nostd::shared_ptr<Tracer> tracer_;
};
}  // namespace nerivant::inline v1::trace
