#pragma once

#include "nerivant/metrics/observer_result.h"

namespace nerivant::inline v1::metrics
{
// A plain function pointer plus a state pointer rather than std::function:
// the pair identifies a registration, so the same pair can be removed again.
using ObservableCallbackPtr = void (*)(ObserverResult result, void *state);

// An instrument whose values are observed by callbacks when the SDK collects
// (observable counter, up-down counter and gauge). Callbacks run on the
// collecting thread and must not block.
class ObservableInstrument
{
public:
  ObservableInstrument()                                        = default;
  ObservableInstrument(const ObservableInstrument &)            = delete;
  ObservableInstrument &operator=(const ObservableInstrument &) = delete;
  virtual ~ObservableInstrument()                               = default;

  // Calls `callback` with `state` at every collection until removed. `state`
  // is not owned and must stay valid until RemoveCallback returns.
  virtual void AddCallback(ObservableCallbackPtr callback, void *state) noexcept = 0;

  // Removes every registration of exactly this (callback, state) pair.
  virtual void RemoveCallback(ObservableCallbackPtr callback, void *state) noexcept = 0;
};
}  // namespace nerivant::inline v1::metrics
