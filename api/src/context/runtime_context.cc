#include "nerivant/context/runtime_context.h"

#include <atomic>
#include <memory>
#include <vector>

namespace nerivant::inline v1::context
{
namespace
{
struct Entry
{
  Context context;
  uint64_t token_id;
};

// The thread-locals on the hot path (every span start reads the current
// context) use the initial-exec model: one load relative to the thread
// pointer instead of a call into the dynamic loader. Their few bytes fit the
// static TLS reserve the loader keeps, even for a library opened at run time.
#define NRVT_INITIAL_EXEC_TLS __attribute__((tls_model("initial-exec")))

// Set once this thread's stack has been destroyed at thread exit: a token
// or a reader running later (from another thread-local's destructor) must
// not touch the dead vector. A plain bool has no destructor, so it stays
// readable through the whole thread exit.
thread_local bool stack_destroyed NRVT_INITIAL_EXEC_TLS = false;

struct Stack
{
  std::vector<Entry> entries;
  ~Stack() { stack_destroyed = true; }
};

// This thread's stack once made; trivially initialised, so reading it needs
// no guard.
thread_local Stack *current_stack NRVT_INITIAL_EXEC_TLS = nullptr;

// This thread's stack, made on first use; null once destroyed at thread exit.
Stack *GetStack() noexcept
{
  if (stack_destroyed)
  {
    return nullptr;
  }
  if (current_stack == nullptr)
  {
    thread_local Stack stack;
    current_stack = &stack;
  }
  return current_stack;
}

// This thread's stack for reading and removing: null when nothing was ever
// attached here, without making one.
Stack *PeekStack() noexcept
{
  return stack_destroyed ? nullptr : current_stack;
}

// Token ids are unique across threads, so a token can never match an
// entry of a thread other than the one that attached it.
uint64_t NextTokenId() noexcept
{
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Token::~Token()
{
  RuntimeContext::Detach(*this);
}

Context RuntimeContext::GetCurrent() noexcept
{
  const Stack *stack = PeekStack();
  if (stack == nullptr || stack->entries.empty())
  {
    return Context{};
  }
  return stack->entries.back().context;
}

nostd::unique_ptr<Token> RuntimeContext::Attach(const Context &context)
{
  nostd::unique_ptr<Token> token(new Token(NextTokenId()));
  if (Stack *stack = GetStack())
  {
    stack->entries.push_back(Entry{context, token->id_});
  }
  return token;
}

bool RuntimeContext::Detach(Token &token) noexcept
{
  Stack *stack = PeekStack();
  if (stack == nullptr)
  {
    return false;
  }
  auto &entries = stack->entries;
  // Newest first: in-order detaches find their entry at once.
  for (auto index = entries.size(); index > 0; --index)
  {
    if (entries[index - 1].token_id == token.id_)
    {
      // Each context leaves the stack before it is released: releasing it may
      // run destructors (of a span, say) that attach and detach contexts of
      // their own, and those must find a consistent stack.
      for (auto count = entries.size() - index + 1; count > 0; --count)
      {
        Context released = std::move(entries.back().context);
        entries.pop_back();
      }
      return true;
    }
  }
  return false;
}

ContextValue RuntimeContext::GetValue(nostd::string_view key, const Context *context) noexcept
{
  if (context != nullptr)
  {
    return context->GetValue(key);
  }
  return GetCurrent().GetValue(key);
}

Context RuntimeContext::SetValue(nostd::string_view key,
                                 const ContextValue &value,
                                 const Context *context)
{
  if (context != nullptr)
  {
    return context->SetValue(key, value);
  }
  return GetCurrent().SetValue(key, value);
}
}  // namespace nerivant::inline v1::context
