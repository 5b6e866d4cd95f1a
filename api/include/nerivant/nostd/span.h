/*
 * Makes std::span and dynamic_extent reachable as nostd names, keeping the default extent.
 */
#pragma once

#include <cstddef>
#include <span>

namespace nerivant::inline v1::nostd
{
using std::dynamic_extent;
template <class T, std::size_t Extent = std::dynamic_extent>
using span = std::span<T, Extent>;
}  // namespace nerivant::inline v1::nostd
