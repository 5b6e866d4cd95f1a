#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::context::propagation
{
// Runs several propagators as one, in list order: each injects in turn, and
// each extract starts from the context the previous one returned, so a
// later propagator overrides what an earlier one extracted for the same key.
// Null entries are skipped.
class CompositePropagator final : public TextMapPropagator
{
public:
  explicit CompositePropagator(std::vector<std::unique_ptr<TextMapPropagator>> propagators) noexcept
      : propagators_(std::move(propagators))
  {
  }

  Context Extract(const TextMapCarrier &carrier, const Context &context) noexcept override
  {
    Context result = context;
    for (const auto &propagator : propagators_)
    {
      if (propagator)
      {
        result = propagator->Extract(carrier, result);
      }
    }
    return result;
  }

  void Inject(TextMapCarrier &carrier, const Context &context) noexcept override
  {
    for (const auto &propagator : propagators_)
    {
      if (propagator)
      {
        propagator->Inject(carrier, context);
      }
    }
  }

  // The fields of every propagator, in list order (a name used by two
  // propagators is listed twice).
  bool Fields(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override
  {
    for (const auto &propagator : propagators_)
    {
      if (propagator && !propagator->Fields(callback))
      {
        return false;
      }
    }
    return true;
  }

  const std::vector<std::unique_ptr<TextMapPropagator>> &propagators() const noexcept
  {
    return propagators_;
  }

private:
  std::vector<std::unique_ptr<TextMapPropagator>> propagators_;
};
}  // namespace nerivant::inline v1::context::propagation
