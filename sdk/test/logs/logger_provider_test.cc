/*
 * Checks that an SDK logger provider installed through the API's process-wide setter comes back
 * from the getter as the same object. It is reachable again as an SDK provider by dynamic_cast,
 * and clearing the slot with nullptr leaves no SDK provider there.
 */
#include <memory>

#include <gtest/gtest.h>

#include "nerivant/logs/noop_logger.h"
#include "nerivant/logs/provider.h"
#include "nerivant/sdk/logs/logger_provider.h"

namespace nerivant::sdk::logs
{
namespace
{
// A minimal SDK provider. Every scope gets the same no-op logger, flush succeeds, and Shutdown
// counts its calls so the test can see a call reached this object.
class SmallLoggerProvider final : public LoggerProvider
{
public:
  using LoggerProvider::GetLogger;
  nostd::shared_ptr<nerivant::logs::Logger> GetLogger(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return logger_;
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override
  {
    ++shutdowns;
    return true;
  }

  int shutdowns = 0;

private:
  nostd::shared_ptr<nerivant::logs::Logger> logger_ =
      std::make_shared<nerivant::logs::NoopLogger>();
};

// An SDK provider goes into the process-wide slot as an API provider and
// comes back out as the same SDK object, as installing a configuration needs.
TEST(SdkLoggerProviderTest, InstallsAsTheProcessWideProvider)
{
  auto sdk_provider = std::make_shared<SmallLoggerProvider>();
  nerivant::logs::Provider::SetLoggerProvider(sdk_provider);

  auto installed = nerivant::logs::Provider::GetLoggerProvider();
  auto *as_sdk   = dynamic_cast<LoggerProvider *>(installed.get());
  ASSERT_EQ(as_sdk, sdk_provider.get());
  // Shutdown is called with no timeout through the SDK pointer; the counter rising to 1 shows the
  // cast gave the very object that was installed.
  EXPECT_TRUE(as_sdk->Shutdown());
  EXPECT_EQ(sdk_provider->shutdowns, 1);

  // Clearing the slot keeps this provider from reaching later tests in the same process.
  nerivant::logs::Provider::SetLoggerProvider(nullptr);
  EXPECT_EQ(dynamic_cast<LoggerProvider *>(nerivant::logs::Provider::GetLoggerProvider().get()),
            nullptr);
}
}  // namespace
}  // namespace nerivant::sdk::logs
