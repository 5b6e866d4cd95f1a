#include "nerivant/sdk/common/global_log_handler.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace nerivant::inline v1::sdk::common::internal_log
{
namespace
{
// Function-local statics: safe to use from other libraries' static
// initialisers and destructors, whatever the order of initialisation.
struct GlobalState
{
  std::mutex mutex;
  nostd::shared_ptr<LogHandler> handler = std::make_shared<DefaultLogHandler>();
  std::atomic<LogLevel> level{LogLevel::Warning};
};

GlobalState &State() noexcept
{
  // Leaked on purpose: logging must keep working during static destruction.
  static auto *state = new GlobalState();
  return *state;
}
}  // namespace

const char *LevelToString(LogLevel level) noexcept
{
  switch (level)
  {
    case LogLevel::None:
      return "None";
    case LogLevel::Error:
      return "Error";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Info:
      return "Info";
    case LogLevel::Debug:
      return "Debug";
  }
  return "Unknown";
}

void DefaultLogHandler::Handle(LogLevel level,
                               const char *file,
                               int line,
                               const char *msg,
                               const sdk::common::AttributeMap & /* attributes */) noexcept
{
  // One fprintf per message so that lines from several threads never interleave.
  std::fprintf(stderr, "[nerivant %s] %s (%s:%d)\n", LevelToString(level),
               msg != nullptr ? msg : "", file != nullptr ? file : "", line);
}

nostd::shared_ptr<LogHandler> GlobalLogHandler::GetLogHandler() noexcept
{
  GlobalState &state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.handler;
}

void GlobalLogHandler::SetLogHandler(const nostd::shared_ptr<LogHandler> &handler) noexcept
{
  GlobalState &state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.handler = handler;
}

LogLevel GlobalLogHandler::GetLogLevel() noexcept
{
  return State().level.load(std::memory_order_relaxed);
}

void GlobalLogHandler::SetLogLevel(LogLevel level) noexcept
{
  State().level.store(level, std::memory_order_relaxed);
}
}  // namespace nerivant::inline v1::sdk::common::internal_log
