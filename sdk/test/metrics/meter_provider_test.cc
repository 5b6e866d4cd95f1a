/*
 * Tests that an SDK MeterProvider subclass placed in the API Provider's process-wide slot comes
 * back from the getter as the same object, reachable again by dynamic_cast to the SDK type.
 * SmallMeterProvider counts ForceFlush calls so the test can see a call made through the slot
 * reach it. Setting the slot to nullptr afterwards leaves no SDK provider there, which the final
 * check confirms.
 */
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "nerivant/metrics/noop_meter.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/metrics/meter_provider.h"

namespace nerivant::sdk::metrics
{
namespace
{
class SmallMeterProvider final : public MeterProvider
{
public:
  using MeterProvider::GetMeter;
  // Ignores every argument and returns the one stored meter, so all scopes share a single no-op
  // meter.
  nostd::shared_ptr<nerivant::metrics::Meter> GetMeter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return meter_;
  }
  bool ForceFlush(Timeout) noexcept override
  {
    ++flushes;
    return true;
  }
  bool Shutdown(Timeout) noexcept override { return true; }

  int flushes = 0;

private:
  nostd::shared_ptr<nerivant::metrics::Meter> meter_ =
      std::make_shared<nerivant::metrics::NoopMeter>();
};

// An SDK provider goes into the process-wide slot as an API provider and
// comes back out as the same SDK object, as installing a configuration needs.
TEST(SdkMeterProviderTest, InstallsAsTheProcessWideProvider)
{
  auto sdk_provider = std::make_shared<SmallMeterProvider>();
  nerivant::metrics::Provider::SetMeterProvider(sdk_provider);

  auto installed = nerivant::metrics::Provider::GetMeterProvider();
  auto *as_sdk   = dynamic_cast<MeterProvider *>(installed.get());
  ASSERT_EQ(as_sdk, sdk_provider.get());
  // The call goes through the pointer taken from the slot, so the count proves the override itself
  // was reached.
  EXPECT_TRUE(as_sdk->ForceFlush());
  EXPECT_EQ(sdk_provider->flushes, 1);

  nerivant::metrics::Provider::SetMeterProvider(nullptr);
  EXPECT_EQ(dynamic_cast<MeterProvider *>(nerivant::metrics::Provider::GetMeterProvider().get()),
            nullptr);
}
}  // namespace
}  // namespace nerivant::sdk::metrics
