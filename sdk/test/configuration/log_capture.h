/*
 * Replaces the process-wide log handler with a recorder for the lifetime of the object. The
 * constructor saves the current handler and level, then installs its own handler and the requested
 * level; the destructor puts both back. The recorder keeps each message, prefixed with its level
 * name, and in a parallel vector the file it came from, so Lines() and Files() share indexes.
 * Readers copy both vectors under the same mutex the handler locks, so they can run while other
 * threads still log. Two captures alive at once nest: the inner one receives every line until it
 * is destroyed.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::sdk::configuration::testing
{
// Records every log line ("<Level>: <message>") while it lives, at Debug
// level, and restores the previous handler and level afterwards.
class LogCapture
{
public:
  using LogLevel = common::internal_log::LogLevel;

  explicit LogCapture(LogLevel level = LogLevel::Debug)
      : saved_handler_(common::internal_log::GlobalLogHandler::GetLogHandler()),
        saved_level_(common::internal_log::GlobalLogHandler::GetLogLevel()),
        handler_(std::make_shared<Handler>())
  {
    common::internal_log::GlobalLogHandler::SetLogHandler(handler_);
    common::internal_log::GlobalLogHandler::SetLogLevel(level);
  }
  ~LogCapture()
  {
    common::internal_log::GlobalLogHandler::SetLogHandler(saved_handler_);
    common::internal_log::GlobalLogHandler::SetLogLevel(saved_level_);
  }
  // Copying is refused because two objects would each restore the same saved handler and level on
  // destruction.
  LogCapture(const LogCapture &)            = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  std::vector<std::string> Lines() const
  {
    std::lock_guard<std::mutex> lock(handler_->mutex);
    return handler_->lines;
  }

  // The source file each line names, in order.
  std::vector<std::string> Files() const
  {
    std::lock_guard<std::mutex> lock(handler_->mutex);
    return handler_->files;
  }

  // Only the lines of one level, without the level prefix.
  std::vector<std::string> Lines(LogLevel level) const
  {
    const std::string prefix = std::string(common::internal_log::LevelToString(level)) + ": ";
    std::vector<std::string> selected;
    for (const auto &line : Lines())
    {
      // rfind from position 0 is a starts-with test: a line built as LevelToString(level) + ": " +
      // msg passes and yields msg after the prefix is cut off.
      if (line.rfind(prefix, 0) == 0)
      {
        selected.push_back(line.substr(prefix.size()));
      }
    }
    return selected;
  }

private:
  struct Handler : common::internal_log::LogHandler
  {
    void Handle(LogLevel level,
                const char *file,
                int /* line */,
                const char *msg,
                const common::AttributeMap & /* attributes */) noexcept override
    {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(std::string(common::internal_log::LevelToString(level)) + ": " + msg);
      files.emplace_back(file);
    }
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> files;
  };

  std::shared_ptr<common::internal_log::LogHandler> saved_handler_;
  LogLevel saved_level_;
  // Shared with the global handler slot, so the recorder stays alive while the logging code still
  // holds it.
  std::shared_ptr<Handler> handler_;
};
}  // namespace nerivant::sdk::configuration::testing
