#pragma once

#include <cstdint>

namespace nerivant::inline v1::logs
{
// Severity of a log record: four steps within each of six levels, ordered so
// that a larger value is more severe. kInvalid means "not given" and is not
// below kTrace for filtering purposes: a record without a severity is never
// dropped for being too low.
enum class Severity : uint8_t
{
  kInvalid = 0,
  kTrace   = 1,
  kTrace2  = 2,
  kTrace3  = 3,
  kTrace4  = 4,
  kDebug   = 5,
  kDebug2  = 6,
  kDebug3  = 7,
  kDebug4  = 8,
  kInfo    = 9,
  kInfo2   = 10,
  kInfo3   = 11,
  kInfo4   = 12,
  kWarn    = 13,
  kWarn2   = 14,
  kWarn3   = 15,
  kWarn4   = 16,
  kError   = 17,
  kError2  = 18,
  kError3  = 19,
  kError4  = 20,
  kFatal   = 21,
  kFatal2  = 22,
  kFatal3  = 23,
  kFatal4  = 24,
};
}  // namespace nerivant::inline v1::logs
