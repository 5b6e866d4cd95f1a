#pragma once

#include <cstdint>

namespace nerivant::inline v1::trace
{
// The outcome of the operation a span stands for. kUnset until the
// instrumentation or the application says otherwise.
enum class StatusCode : uint8_t
{
  kUnset,
  kOk,
  kError,
};
}  // namespace nerivant::inline v1::trace
