#pragma once

#include "nerivant/baggage/baggage.h"
#include "nerivant/context/context.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/variant.h"

// The baggage a context carries.
namespace nerivant::inline v1::baggage
{
inline constexpr nostd::string_view kBaggageKey = "baggage";

// The baggage of `context`; the shared empty baggage when it carries none.
inline nostd::shared_ptr<Baggage> GetBaggage(const context::Context &context)
{
  const context::ContextValue value = context.GetValue(kBaggageKey);
  if (const auto *baggage = nostd::get_if<nostd::shared_ptr<Baggage>>(&value); baggage && *baggage)
  {
    return *baggage;
  }
  return Baggage::GetDefault();
}

inline context::Context SetBaggage(const context::Context &context,
                                   const nostd::shared_ptr<Baggage> &baggage)
{
  return context.SetValue(kBaggageKey, baggage);
}
}  // namespace nerivant::inline v1::baggage
