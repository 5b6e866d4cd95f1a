#include "nerivant/logs/provider.h"

#include <memory>
#include <mutex>
#include <utility>

#include "nerivant/logs/noop_logger_provider.h"

namespace nerivant::inline v1::logs
{
namespace
{
struct Slot
{
  std::mutex lock;
  nostd::shared_ptr<LoggerProvider> provider = std::make_shared<NoopLoggerProvider>();
};

// Constructed on first use, so that static initializers of other libraries
// may already read the slot.
Slot &GetSlot() noexcept
{
  static Slot slot;
  return slot;
}
}  // namespace

nostd::shared_ptr<LoggerProvider> Provider::GetLoggerProvider() noexcept
{
  Slot &slot = GetSlot();
  std::lock_guard<std::mutex> guard(slot.lock);
  return slot.provider;
}

void Provider::SetLoggerProvider(const nostd::shared_ptr<LoggerProvider> &provider) noexcept
{
  nostd::shared_ptr<LoggerProvider> next =
      provider ? provider : std::make_shared<NoopLoggerProvider>();
  Slot &slot = GetSlot();
  {
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.provider.swap(next);
  }
  // `next` now holds the replaced provider. It is released here, outside the
  // lock: if this was its last owner its destructor may flush and read the
  // slot again, which must not deadlock.
}
}  // namespace nerivant::inline v1::logs
