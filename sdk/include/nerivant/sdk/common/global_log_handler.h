#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/sdk/common/attribute_map.h"

namespace nerivant::inline v1::sdk::common::internal_log
{
enum class LogLevel : uint8_t
{
  None    = 0,
  Error   = 1,
  Warning = 2,
  Info    = 3,
  Debug   = 4
};

// Human-readable name of a level ("Error", "Warning", ...).
const char *LevelToString(LogLevel level) noexcept;

// Receives the SDK's own diagnostics. Implementations must be thread-safe:
// any thread that logs calls Handle.
class LogHandler
{
public:
  virtual ~LogHandler()                                                     = default;
  virtual void Handle(LogLevel level,
                      const char *file,
                      int line,
                      const char *msg,
                      const sdk::common::AttributeMap &attributes) noexcept = 0;
};

// Writes one line per message to stderr, naming the level.
class DefaultLogHandler : public LogHandler
{
public:
  void Handle(LogLevel level,
              const char *file,
              int line,
              const char *msg,
              const sdk::common::AttributeMap &attributes) noexcept override;
};

// Process-wide handler and level. Both may be read and changed from any
// thread. The level starts at Warning and the handler at DefaultLogHandler;
// setting an empty handler silences the SDK.
class GlobalLogHandler
{
public:
  static nostd::shared_ptr<LogHandler> GetLogHandler() noexcept;
  static void SetLogHandler(const nostd::shared_ptr<LogHandler> &handler) noexcept;
  static LogLevel GetLogLevel() noexcept;
  static void SetLogLevel(LogLevel level) noexcept;
};

namespace detail
{
// A source file name as a constant of the program.
template <std::size_t N>
struct SourceFileName
{
  char text[N]{};
};

// `path` without the extension of its last component, computed by the
// compiler so that logging pays nothing for it. The build passes paths
// relative to the repository (sdk/src/configuration/sdk_builder.cc), so log
// lines name the same file on every machine.
template <std::size_t N>
consteval SourceFileName<N> SourceFileWithoutExtension(const char (&path)[N])
{
  std::size_t end = N - 1;
  for (std::size_t i = N - 1; i > 0 && path[i - 1] != '/'; --i)
  {
    if (path[i - 1] == '.')
    {
      end = i - 1;
      break;
    }
  }
  SourceFileName<N> name;
  for (std::size_t i = 0; i < end; ++i)
  {
    name.text[i] = path[i];
  }
  return name;
}
}  // namespace detail
}  // namespace nerivant::inline v1::sdk::common::internal_log

// Logging for the SDK's own code. The message is only composed when the
// current level admits it and a handler is installed; `message` is a stream
// expression such as  "parsed " << count << " keys". The handler receives the
// source file without extension, e.g. "sdk/src/configuration/sdk_builder".
#define NRVT_INTERNAL_LOG(level, message)                                                        \
  do                                                                                             \
  {                                                                                              \
    using ::nerivant::sdk::common::internal_log::GlobalLogHandler;                               \
    if (GlobalLogHandler::GetLogLevel() >= (level))                                              \
    {                                                                                            \
      auto nrvt_log_handler_ = GlobalLogHandler::GetLogHandler();                                \
      if (nrvt_log_handler_)                                                                     \
      {                                                                                          \
        static constexpr auto nrvt_log_file_ =                                                   \
            ::nerivant::sdk::common::internal_log::detail::SourceFileWithoutExtension(__FILE__); \
        std::stringstream nrvt_log_stream_;                                                      \
        nrvt_log_stream_ << message;                                                             \
        nrvt_log_handler_->Handle((level), nrvt_log_file_.text, __LINE__,                        \
                                  nrvt_log_stream_.str().c_str(),                                \
                                  ::nerivant::sdk::common::AttributeMap{});                      \
      }                                                                                          \
    }                                                                                            \
  } while (false)

#define NRVT_LOG_ERROR(message) \
  NRVT_INTERNAL_LOG(::nerivant::sdk::common::internal_log::LogLevel::Error, message)
#define NRVT_LOG_WARN(message) \
  NRVT_INTERNAL_LOG(::nerivant::sdk::common::internal_log::LogLevel::Warning, message)
#define NRVT_LOG_INFO(message) \
  NRVT_INTERNAL_LOG(::nerivant::sdk::common::internal_log::LogLevel::Info, message)
#define NRVT_LOG_DEBUG(message) \
  NRVT_INTERNAL_LOG(::nerivant::sdk::common::internal_log::LogLevel::Debug, message)
