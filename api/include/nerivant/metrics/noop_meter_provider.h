#pragma once

#include <memory>

#include "nerivant/metrics/meter_provider.h"
#include "nerivant/metrics/noop_meter.h"

namespace nerivant::inline v1::metrics
{
// What the process-wide slot holds until an SDK is installed: every scope
// gets the same no-op meter.
class NoopMeterProvider final : public MeterProvider
{
public:
  using MeterProvider::GetMeter;
  nostd::shared_ptr<Meter> GetMeter(nostd::string_view,
                                    nostd::string_view,
                                    nostd::string_view,
                                    const common::KeyValueIterable *) noexcept override
  {
    return meter_;
  }

private:
  nostd::shared_ptr<Meter> meter_ = std::make_shared<NoopMeter>();
};
}  // namespace nerivant::inline v1::metrics
