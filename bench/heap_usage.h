#pragma once

// How much the heap holds, for benchmarks that report memory.

#include <cstddef>

namespace nerivant::bench
{
// Bytes in use in malloc's heap by the whole process, whoever allocated
// them (operator new, a C library, ...). Walks the allocator's arenas: far
// too slow to call inside a timed loop.
std::size_t HeapBytesInUse() noexcept;
}  // namespace nerivant::bench
