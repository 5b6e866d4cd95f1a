#pragma once

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::context::propagation
{
// Propagates nothing: extract returns the context unchanged, inject writes
// no header, and there are no fields.
class NoOpPropagator final : public TextMapPropagator
{
public:
  Context Extract(const TextMapCarrier & /* carrier */, const Context &context) noexcept override
  {
    return context;
  }

  void Inject(TextMapCarrier & /* carrier */, const Context & /* context */) noexcept override {}

  bool Fields(nostd::function_ref<bool(nostd::string_view)> /* callback */) const noexcept override
  {
    return true;
  }
};
}  // namespace nerivant::inline v1::context::propagation
