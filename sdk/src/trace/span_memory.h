#pragma once

// Memory for span objects: each thread keeps a few freed blocks of each size
// and reuses them for its next spans, so starting and dropping a span
// usually costs no call into the allocator.

#include <cstddef>
#include <new>

namespace nerivant::inline v1::sdk::trace::detail
{
// Freed blocks of `Size` bytes, per thread. A block may be freed on any
// thread (a span often ends where it did not start); it then joins that
// thread's cache, since every block is plain ::operator new memory. At most
// kLimit blocks wait per thread; the rest go back to the allocator, as does
// everything when the thread ends.
template <std::size_t Size, std::size_t Align>
class ThreadBlockCache
{
public:
  static void *Allocate()
  {
    Cache &cache = cache_;
    if (!destroyed_ && cache.head != nullptr)
    {
      Block *block = cache.head;
      cache.head   = block->next;
      --cache.count;
      return block;
    }
    return ::operator new(Size, std::align_val_t(Align));
  }

  static void Deallocate(void *memory) noexcept
  {
    Cache &cache = cache_;
    if (!destroyed_ && cache.count < kLimit)
    {
      auto *block = static_cast<Block *>(memory);
      block->next = cache.head;
      cache.head  = block;
      ++cache.count;
      return;
    }
    ::operator delete(memory, std::align_val_t(Align));
  }

private:
  static_assert(Size >= sizeof(void *), "a block must hold a link");
  static constexpr std::size_t kLimit = 64;

  struct Block
  {
    Block *next;
  };

  struct Cache
  {
    Block *head       = nullptr;
    std::size_t count = 0;
    ~Cache()
    {
      destroyed_ = true;  // spans freed later in this thread's exit go to the allocator
      while (head != nullptr)
      {
        Block *next = head->next;
        ::operator delete(head, std::align_val_t(Align));
        head = next;
      }
    }
  };

  // Initial-exec: a fixed offset from the thread pointer, no lookup call.
  __attribute__((tls_model("initial-exec"))) static inline thread_local Cache cache_;
  __attribute__((tls_model("initial-exec"))) static inline thread_local bool destroyed_ = false;
};

// An allocator for std::allocate_shared that takes single objects from the
// thread's block cache of their size.
template <class T>
class SpanAllocator
{
public:
  using value_type = T;

  SpanAllocator() noexcept = default;
  template <class U>
  SpanAllocator(const SpanAllocator<U> &) noexcept  // NOLINT(google-explicit-constructor)
  {
  }

  T *allocate(std::size_t count)
  {
    if (count != 1)
    {
      return static_cast<T *>(::operator new(count * sizeof(T), std::align_val_t(alignof(T))));
    }
    return static_cast<T *>(ThreadBlockCache<sizeof(T), alignof(T)>::Allocate());
  }

  void deallocate(T *memory, std::size_t count) noexcept
  {
    if (count != 1)
    {
      ::operator delete(memory, std::align_val_t(alignof(T)));
      return;
    }
    ThreadBlockCache<sizeof(T), alignof(T)>::Deallocate(memory);
  }

  template <class U>
  bool operator==(const SpanAllocator<U> &) const noexcept
  {
    return true;
  }
};
}  // namespace nerivant::inline v1::sdk::trace::detail
