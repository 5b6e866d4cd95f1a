#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> live_bytes{0};

void *Allocate(std::size_t size)
{
  void *pointer = std::malloc(size == 0 ? 1 : size);
  if (pointer == nullptr)
  {
    throw std::bad_alloc();
  }
  live_bytes.fetch_add(malloc_usable_size(pointer), std::memory_order_relaxed);
  return pointer;
}

void Release(void *pointer) noexcept
{
  if (pointer != nullptr)
  {
    live_bytes.fetch_sub(malloc_usable_size(pointer), std::memory_order_relaxed);
    std::free(pointer);
  }
}
}  // namespace

namespace nerivant::bench
{
std::size_t LiveHeapBytes() noexcept
{
  return live_bytes.load(std::memory_order_relaxed);
}
}  // namespace nerivant::bench

// The plain and array forms, with the sized deletes, cover what the measured
// code allocates (nothing of it is over-aligned; the nothrow forms forward
// to these in libstdc++).
void *operator new(std::size_t size)
{
  return Allocate(size);
}
void *operator new[](std::size_t size)
{
  return Allocate(size);
}
void operator delete(void *pointer) noexcept
{
  Release(pointer);
}
void operator delete[](void *pointer) noexcept
{
  Release(pointer);
}
void operator delete(void *pointer, std::size_t) noexcept
{
  Release(pointer);
}
void operator delete[](void *pointer, std::size_t) noexcept
{
  Release(pointer);
}
