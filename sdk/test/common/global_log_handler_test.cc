/*
 * Tests the process-wide log handler: its default level and stderr output, level filtering that
 * skips composing rejected messages, file names relative to the repository, a null handler, and
 * handler and level swaps while other threads log. RecordingHandler keeps each admitted line under
 * its own mutex, and the fixture saves the global handler and level in SetUp and puts them back in
 * TearDown so no test leaks its settings into the next.
 */
#include "nerivant/sdk/common/global_log_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nerivant/testing/concurrent_run.h"

using namespace nerivant::sdk::common::internal_log;

namespace
{
class RecordingHandler : public LogHandler
{
public:
  void Handle(LogLevel level,
              const char *file,
              int line,
              const char *msg,
              const nerivant::sdk::common::AttributeMap & /* attributes */) noexcept override
  {
    std::lock_guard<std::mutex> lock(mutex);
    lines.emplace_back(std::string(LevelToString(level)) + ": " + msg);
    places.emplace_back(std::string(file) + ":" + std::to_string(line));
  }
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::string> places;
};

// Restores the process-wide handler and level after each test.
class GlobalLogHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    saved_handler_ = GlobalLogHandler::GetLogHandler();
    saved_level_   = GlobalLogHandler::GetLogLevel();
  }
  void TearDown() override
  {
    GlobalLogHandler::SetLogHandler(saved_handler_);
    GlobalLogHandler::SetLogLevel(saved_level_);
  }

private:
  std::shared_ptr<LogHandler> saved_handler_;
  LogLevel saved_level_{};
};
}  // namespace

TEST_F(GlobalLogHandlerTest, DefaultsAreWarningAndAStderrHandler)
{
  EXPECT_EQ(GlobalLogHandler::GetLogLevel(), LogLevel::Warning);
  EXPECT_NE(GlobalLogHandler::GetLogHandler(), nullptr);
  // Capture must start before logging so the default handler's output is collected; the last check
  // expects every line to end in a newline.
  testing::internal::CaptureStderr();
  NRVT_LOG_ERROR("boom " << 42);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find("Error"), std::string::npos);
  EXPECT_NE(output.find("boom 42"), std::string::npos);
  EXPECT_EQ(output.back(), '\n');
}

TEST_F(GlobalLogHandlerTest, LevelFiltersAndMessageIsOnlyComposedWhenAdmitted)
{
  auto handler = std::make_shared<RecordingHandler>();
  GlobalLogHandler::SetLogHandler(handler);
  GlobalLogHandler::SetLogLevel(LogLevel::Warning);

  // count() runs only when a macro composes its message, so composed counts admitted messages: at
  // Warning, debug and info are skipped, giving 2, and the kept lines carry 1 and 2.
  int composed = 0;
  auto count   = [&composed]() { return ++composed; };
  NRVT_LOG_DEBUG("debug " << count());
  NRVT_LOG_INFO("info " << count());
  NRVT_LOG_WARN("warn " << count());
  NRVT_LOG_ERROR("error " << count());
  EXPECT_EQ(composed, 2);
  EXPECT_EQ(handler->lines, (std::vector<std::string>{"Warning: warn 1", "Error: error 2"}));

  // None admits nothing, not even Error, so the count stays at 2.
  GlobalLogHandler::SetLogLevel(LogLevel::None);
  NRVT_LOG_ERROR("silenced");
  EXPECT_EQ(handler->lines.size(), 2u);
}

// The build's own paths must not leak into log lines: the file is named
// relative to the repository, without extension, wherever it was built.
TEST_F(GlobalLogHandlerTest, LinesNameTheSourceFileRelativeToTheRepository)
{
  auto handler = std::make_shared<RecordingHandler>();
  GlobalLogHandler::SetLogHandler(handler);
  // Taken one line above the macro so it equals the line the handler receives.
  const int line = __LINE__ + 1;
  NRVT_LOG_ERROR("here");
  EXPECT_EQ(handler->places, (std::vector<std::string>{"sdk/test/common/global_log_handler_test:" +
                                                       std::to_string(line)}));
}

TEST(SourceFileNameTest, OnlyTheLastComponentLosesItsExtension)
{
  using detail::SourceFileWithoutExtension;
  // Only the last component loses its extension, so the dot in a.b stays; a name without
  // extension, or an empty one, comes back unchanged.
  EXPECT_STREQ(SourceFileWithoutExtension("sdk/src/a.b/file.cc").text, "sdk/src/a.b/file");
  EXPECT_STREQ(SourceFileWithoutExtension("sdk/src/a.b/file").text, "sdk/src/a.b/file");
  EXPECT_STREQ(SourceFileWithoutExtension("header.h").text, "header");
  EXPECT_STREQ(SourceFileWithoutExtension("").text, "");
}

TEST_F(GlobalLogHandlerTest, NoHandlerMeansNoOutput)
{
  GlobalLogHandler::SetLogHandler(nullptr);
  testing::internal::CaptureStderr();
  NRVT_LOG_ERROR("nobody listens");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(GlobalLogHandlerTest, ConcurrentLoggingAndHandlerSwaps)
{
  auto first  = std::make_shared<RecordingHandler>();
  auto second = std::make_shared<RecordingHandler>();
  GlobalLogHandler::SetLogHandler(first);
  // Three threads log while one writer alternates: even i installs second at Error, odd i first at
  // Warning. Both levels admit Error, so every line in either handler must be "Error: line", and
  // the overlap count shows the swaps really ran alongside logging.
  const auto overlapping = nerivant::testing::RunReadersDuringWrites(
      3, [] { NRVT_LOG_ERROR("line"); }, 1,
      [&](int i)
      {
        GlobalLogHandler::SetLogHandler(i % 2 == 0 ? second : first);
        GlobalLogHandler::SetLogLevel(i % 2 == 0 ? LogLevel::Error : LogLevel::Warning);
      });
  EXPECT_GE(overlapping, 1000);
  std::lock_guard<std::mutex> lock1(first->mutex);
  std::lock_guard<std::mutex> lock2(second->mutex);
  EXPECT_GE(first->lines.size() + second->lines.size(), 1000u);
  for (const auto *lines : {&first->lines, &second->lines})
  {
    for (const auto &line : *lines)
    {
      EXPECT_EQ(line, "Error: line");
    }
  }
}
