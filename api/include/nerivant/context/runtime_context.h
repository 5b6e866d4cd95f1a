#pragma once

#include <cstdint>

#include "nerivant/context/context.h"
#include "nerivant/context/context_value.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/unique_ptr.h"

namespace nerivant::inline v1::context
{
class RuntimeContext;

// Proof of one Attach. Destroying it detaches (see RuntimeContext::Detach).
// Belongs to the thread that attached; on any other thread it detaches nothing.
class Token
{
public:
  ~Token();
  Token(const Token &)            = delete;
  Token &operator=(const Token &) = delete;

private:
  friend class RuntimeContext;
  explicit Token(uint64_t id) noexcept : id_(id) {}

  uint64_t id_;
};

// The current context of each thread: a thread-local stack of attached
// contexts, empty at thread start (the current context is then empty).
// No lock: a thread only ever touches its own stack.
class RuntimeContext
{
public:
  static Context GetCurrent() noexcept;

  // Makes `context` current on this thread until the token is detached.
  static nostd::unique_ptr<Token> Attach(const Context &context);

  // Restores the context that was current when `token` was attached: its
  // entry and every entry attached after it are removed. Detaching out of
  // order therefore never leaves a stale context current, and the tokens of
  // the removed later entries become no-ops. Returns false when the token's
  // entry is no longer on this thread's stack (already detached, or another
  // thread's token).
  static bool Detach(Token &token) noexcept;

  // Reads `key` from `context`, or from the current context when null.
  static ContextValue GetValue(nostd::string_view key, const Context *context = nullptr) noexcept;

  // A copy of `context` (the current context when null) with `key` set.
  // Nothing is attached.
  static Context SetValue(nostd::string_view key,
                          const ContextValue &value,
                          const Context *context = nullptr);
};
}  // namespace nerivant::inline v1::context
