#include "heap_usage.h"

#include <malloc.h>

namespace nerivant::bench
{
std::size_t HeapBytesInUse() noexcept
{
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use, and mmapped ones
}
}  // namespace nerivant::bench
