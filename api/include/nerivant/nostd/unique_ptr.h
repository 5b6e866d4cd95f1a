/*
 * Names std::unique_ptr, deleter included, under nostd for the API.
 */
#pragma once

#include <memory>

namespace nerivant::inline v1::nostd
{
template <class T, class Deleter = std::default_delete<T>>
using unique_ptr = std::unique_ptr<T, Deleter>;
}  // namespace nerivant::inline v1::nostd
