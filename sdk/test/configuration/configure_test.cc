// The one call for applications: read, build with everything shipped,
// install; null and one Error line otherwise.

#include "nerivant/sdk/configuration/configure.h"

#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/testing/scratch_directory.h"
#include "nerivant/trace/provider.h"

using namespace nerivant::sdk::configuration;
using nerivant::sdk::configuration::testing::LogCapture;

namespace
{
const std::string kConsoleTracing =
    "file_format: \"1.1\"\n"
    "tracer_provider: {processors: [{batch: {schedule_delay: 600000, exporter: {console: }}}]}\n";

class ConfigureFromFileTest : public ::testing::Test
{
protected:
  // Every test may install providers into the process-wide slots, so all three are reset to null
  // afterwards to keep one test's providers from reaching the next.
  ~ConfigureFromFileTest() override
  {
    nerivant::trace::Provider::SetTracerProvider(nullptr);
    nerivant::metrics::Provider::SetMeterProvider(nullptr);
    nerivant::logs::Provider::SetLoggerProvider(nullptr);
  }

  // Each test gets its own scratch directory; Write puts a file in it and returns its path.
  nerivant::testing::ScratchDirectory scratch;
};
}  // namespace

TEST_F(ConfigureFromFileTest, InstallsWhatTheFileDescribesAndShutsDownCleanly)
{
  const std::string file = scratch.Write("app.yaml", kConsoleTracing);
  ::testing::internal::CaptureStdout();
  {
    // The inner block destroys sdk before the captured stdout is read, so anything printed while
    // it is torn down is captured too.
    std::unique_ptr<ConfiguredSdk> sdk = ConfigureFromFile(file);
    ASSERT_NE(sdk, nullptr);
    // ConfigureFromFile has already installed what it built: the global tracer provider is the
    // very object the returned sdk holds.
    EXPECT_EQ(nerivant::trace::Provider::GetTracerProvider().get(), sdk->tracer_provider.get());
    nerivant::trace::Provider::GetTracerProvider()->GetTracer("app")->StartSpan("work")->End();
    // Batched for ten minutes: only the shutdown delivers it.
    EXPECT_TRUE(sdk->Shutdown());
  }
  // The console exporter prints the span's name in this padded layout, so finding it shows the
  // span was exported.
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("name          : work"),
            std::string::npos);
}

TEST_F(ConfigureFromFileTest, EmptyNameReadsTheEnvironmentVariable)
{
  const std::string file = scratch.Write("env.yaml", kConsoleTracing);
  // With no argument ConfigureFromFile takes the path from NRVT_CONFIG_FILE; the overwrite flag 1
  // replaces any value already set.
  ASSERT_EQ(setenv("NRVT_CONFIG_FILE", file.c_str(), 1), 0);
  std::unique_ptr<ConfiguredSdk> sdk = ConfigureFromFile();
  // Unset before any assertion, so a failing ASSERT cannot leave the variable set for later tests.
  unsetenv("NRVT_CONFIG_FILE");
  ASSERT_NE(sdk, nullptr);
  EXPECT_NE(sdk->tracer_provider, nullptr);
}

TEST_F(ConfigureFromFileTest, FailuresAreNullWithOneErrorLineAndInstallNothing)
{
  // The three cases fail at different stages: opening the file, checking the file_format major
  // version, and a builder throwing on a compression it rejects.
  const struct
  {
    std::string content;  // empty: no file at all
    std::string error;    // what the one Error line says
  } cases[] = {
      {"", "Failed to open yaml file"},
      {"file_format: \"9.0\"\n", "Unsupported file_format, major = 9"},
      {"file_format: \"1.1\"\ntracer_provider:\n"
       "  processors: [{simple: {exporter: {nwp_grpc: {endpoint: \"http://h:4317\", "
       "compression: zstd}}}}]\n",
       "builder failed with exception: Unsupported nwp compression (use gzip or none): zstd"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.content);
    // Empty content writes no file at all, so the path names a file that was never created.
    const std::string file =
        c.content.empty() ? scratch / "missing.yaml" : scratch.Write("bad.yaml", c.content);
    // The tracer slot is read before the call so the test can show a failed call leaves it
    // unchanged.
    const auto before = nerivant::trace::Provider::GetTracerProvider();
    LogCapture capture;
    EXPECT_EQ(ConfigureFromFile(file), nullptr);
    const auto errors = capture.Lines(LogCapture::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(nerivant::trace::Provider::GetTracerProvider(), before);
  }
}

// With no argument the shipped registry is live; passing BuildMode::kDry gives one that reports
// dry run.
TEST(ShippedRegistryTest, HoldsDefaultsAndExportersInTheModeAsked)
{
  const auto live = CreateShippedRegistry();
  EXPECT_FALSE(live->IsDryRun());
  EXPECT_NE(live->GetBatchSpanProcessorBuilder(), nullptr);
  EXPECT_NE(live->GetConsoleSpanBuilder(), nullptr);
  EXPECT_NE(live->GetConsoleLogRecordBuilder(), nullptr);
  EXPECT_TRUE(CreateShippedRegistry(BuildMode::kDry)->IsDryRun());
}
