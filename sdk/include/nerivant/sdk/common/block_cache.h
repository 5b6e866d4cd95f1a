#pragma once

// Memory for the short-lived objects made for every span and log record:
// each thread keeps a few freed blocks of each size and reuses them for its
// next objects, so making and dropping one usually costs no call into the
// allocator. Internal to the SDK libraries.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NRVT_BLOCK_CACHE_UNCACHED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NRVT_BLOCK_CACHE_UNCACHED 1
#endif
#endif

namespace nerivant::inline v1::sdk::common::detail
{
// Freed blocks of `Size` bytes, per thread. A block may be freed on any
// thread (a span often ends where it did not start, a record is often freed
// by the thread that exports it); it then joins that
// thread's cache, since every block is plain ::operator new memory. At most
// kLimit blocks wait per thread; the rest go back to the allocator, as does
// everything when the thread ends.
template <std::size_t Size, std::size_t Align>
class ThreadBlockCache
{
public:
  static void *Allocate()
  {
    if (head_ != nullptr)
    {
      Block *block = head_;
      head_        = block->next;
      --count_;
      return block;
    }
    return ::operator new(Size, std::align_val_t(Align));
  }

  static void Deallocate(void *memory) noexcept
  {
    if (kCaching && count_ < kLimit && state_ != State::kGone)
    {
      if (state_ == State::kUnused)
      {
        // The first block kept: arrange for the cache to be emptied when the
        // thread ends. Touching the cleaner registers its destructor.
        state_ = State::kInUse;
        cleaner_.Touch();
      }
      auto *block = static_cast<Block *>(memory);
      block->next = head_;
      head_       = block;
      ++count_;
      return;
    }
    ::operator delete(memory, std::align_val_t(Align));
  }

private:
  static_assert(Size >= sizeof(void *), "a block must hold a link");
  static constexpr std::size_t kLimit = 64;
#ifdef NRVT_BLOCK_CACHE_UNCACHED
  // Under AddressSanitizer every block goes back to the allocator, so a use
  // after free is still caught.
  static constexpr bool kCaching = false;
#else
  static constexpr bool kCaching = true;
#endif

  struct Block
  {
    Block *next;
  };

  enum class State : unsigned char
  {
    kUnused,  // nothing kept yet
    kInUse,   // blocks kept; the cleaner is registered
    kGone,    // the thread is ending: keep nothing more
  };

  struct Cleaner
  {
    void Touch() noexcept {}
    ~Cleaner()
    {
      state_ = State::kGone;
      while (head_ != nullptr)
      {
        Block *next = head_->next;
        ::operator delete(head_, std::align_val_t(Align));
        head_ = next;
      }
      count_ = 0;
    }
  };

  // Plain values, so the hot path reads them at a fixed offset from the
  // thread pointer (initial-exec) with no initialisation check; only the
  // cleaner, touched once per thread, has a destructor to register.
  __attribute__((tls_model("initial-exec"))) static inline thread_local Block *head_ = nullptr;
  __attribute__((tls_model("initial-exec"))) static inline thread_local std::size_t count_ = 0;
  __attribute__((tls_model("initial-exec"))) static inline thread_local State state_ =
      State::kUnused;
  static inline thread_local Cleaner cleaner_;
};

// An allocator for std::allocate_shared that takes single objects from the
// thread's block cache of their size.
template <class T>
class CachedAllocator
{
public:
  using value_type = T;

  CachedAllocator() noexcept = default;
  template <class U>
  CachedAllocator(const CachedAllocator<U> &) noexcept  // NOLINT(google-explicit-constructor)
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
  bool operator==(const CachedAllocator<U> &) const noexcept
  {
    return true;
  }
};
}  // namespace nerivant::inline v1::sdk::common::detail
