#pragma once

#include "nerivant/context/context.h"
#include "nerivant/context/propagation/text_map_carrier.h"
#include "nerivant/nostd/function_ref.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::context::propagation
{
// Moves a part of a context across process boundaries as text headers.
// Implementations never throw: input they cannot read leaves the context as
// it was, and a context with nothing of theirs injects nothing.
class TextMapPropagator
{
public:
  virtual ~TextMapPropagator() = default;

  // Returns `context` extended with what the carrier's headers hold.
  virtual Context Extract(const TextMapCarrier &carrier, const Context &context) noexcept = 0;

  virtual void Inject(TextMapCarrier &carrier, const Context &context) noexcept = 0;

  // Names every header this propagator injects, until `callback` returns
  // false; returns false when stopped early.
  virtual bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept = 0;
};
}  // namespace nerivant::inline v1::context::propagation
