#pragma once

#include <cstddef>

namespace nerivant::bench
{
// Bytes currently held through operator new by the whole process (this
// binary replaces the global allocation functions to count them).
std::size_t LiveHeapBytes() noexcept;
}  // namespace nerivant::bench
