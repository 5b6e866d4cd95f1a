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

// The code's name in lower case: "unset", "ok" or "error".
constexpr const char *StatusCodeName(StatusCode code) noexcept
{
  switch (code)
  {
    case StatusCode::kUnset:
      return "unset";
    case StatusCode::kOk:
      return "ok";
    case StatusCode::kError:
      return "error";
  }
  return "unknown";
}
}  // namespace nerivant::inline v1::trace
