#include "nerivant/sdk/common/global_log_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace nerivant::sdk::common::internal_log;

namespace
{
class RecordingHandler : public LogHandler
{
public:
  void Handle(LogLevel level,
              const char * /* file */,
              int /* line */,
              const char *msg,
              const nerivant::sdk::common::AttributeMap & /* attributes */) noexcept override
  {
    std::lock_guard<std::mutex> lock(mutex);
    lines.emplace_back(std::string(LevelToString(level)) + ": " + msg);
  }
  std::mutex mutex;
  std::vector<std::string> lines;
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

  int composed = 0;
  auto count   = [&composed]() { return ++composed; };
  NRVT_LOG_DEBUG("debug " << count());
  NRVT_LOG_INFO("info " << count());
  NRVT_LOG_WARN("warn " << count());
  NRVT_LOG_ERROR("error " << count());
  EXPECT_EQ(composed, 2);
  EXPECT_EQ(handler->lines, (std::vector<std::string>{"Warning: warn 1", "Error: error 2"}));

  GlobalLogHandler::SetLogLevel(LogLevel::None);
  NRVT_LOG_ERROR("silenced");
  EXPECT_EQ(handler->lines.size(), 2u);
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
  std::atomic<bool> stop{false};
  std::thread swapper(
      [&]()
      {
        for (int i = 0; i < 1000; ++i)
        {
          GlobalLogHandler::SetLogHandler(i % 2 == 0 ? second : first);
          GlobalLogHandler::SetLogLevel(i % 2 == 0 ? LogLevel::Error : LogLevel::Warning);
        }
        stop = true;
      });
  std::vector<std::thread> loggers;
  for (int t = 0; t < 3; ++t)
  {
    loggers.emplace_back(
        [&]()
        {
          while (!stop)
          {
            NRVT_LOG_ERROR("line");
          }
        });
  }
  swapper.join();
  for (auto &logger : loggers)
  {
    logger.join();
  }
  std::lock_guard<std::mutex> lock1(first->mutex);
  std::lock_guard<std::mutex> lock2(second->mutex);
  for (const auto *lines : {&first->lines, &second->lines})
  {
    for (const auto &line : *lines)
    {
      EXPECT_EQ(line, "Error: line");
    }
  }
}
