// The views of a meter provider and the factory that makes an empty set.
#pragma once

#include <memory>
#include <vector>

#include "nerivant/nostd/function_ref.h"
#include "nerivant/sdk/metrics/instrument_descriptor.h"
#include "nerivant/sdk/metrics/view.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
class InstrumentationScope;
}  // namespace nerivant::inline v1::sdk::instrumentationscope

namespace nerivant::inline v1::sdk::metrics
{
// The views of a provider, in the order added. Every view whose selectors
// both accept an instrument makes a stream of its own; an instrument no view
// selects gets one stream with the default name and aggregation.
//
// Filled before the provider hands out meters and not changed afterwards:
// meters read it without a lock whenever an instrument is created.
class ViewRegistry
{
public:
  struct Registration
  {
    std::unique_ptr<InstrumentSelector> instrument_selector;
    std::unique_ptr<MeterSelector> meter_selector;
    std::unique_ptr<View> view;
  };

  // REQUIRES: all three non-null; a registration with a null part is
  // ignored with a Warning line.
  void AddView(std::unique_ptr<InstrumentSelector> instrument_selector,
               std::unique_ptr<MeterSelector> meter_selector,
               std::unique_ptr<View> view);

  // Calls `callback` with every view selecting the instrument of `scope`, in
  // the order added, until it returns false. Returns whether any view
  // selected it.
  bool FindViews(const InstrumentDescriptor &instrument,
                 const sdk::instrumentationscope::InstrumentationScope &scope,
                 nostd::function_ref<bool(const View &)> callback) const;

  const std::vector<Registration> &GetRegistrations() const noexcept { return registrations_; }

private:
  std::vector<Registration> registrations_;
};

class ViewRegistryFactory
{
public:
  static std::unique_ptr<ViewRegistry> Create();
};
}  // namespace nerivant::inline v1::sdk::metrics
