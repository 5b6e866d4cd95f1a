/*
 * Names std::shared_ptr under nostd for the API's shared ownership.
 */
#pragma once

#include <memory>

namespace nerivant::inline v1::nostd
{
template <class T>
using shared_ptr = std::shared_ptr<T>;
}  // namespace nerivant::inline v1::nostd
