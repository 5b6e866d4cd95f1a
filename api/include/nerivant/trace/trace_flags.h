#pragma once

#include <cstdint>

#include "nerivant/nostd/span.h"

namespace nerivant::inline v1::trace
{
// The 8 flag bits carried with a span context; bit 0 is "sampled".
class TraceFlags
{
public:
  static constexpr uint8_t kIsSampled = 1;

  TraceFlags() noexcept = default;
  explicit TraceFlags(uint8_t flags) noexcept : rep_(flags) {}

  bool IsSampled() const noexcept { return (rep_ & kIsSampled) != 0; }
  uint8_t flags() const noexcept { return rep_; }

  // Writes 2 lower-case hexadecimal characters to `buffer` (no NUL).
  void ToLowerBase16(nostd::span<char, 2> buffer) const noexcept
  {
    constexpr char kDigits[] = "0123456789abcdef";
    buffer[0]                = kDigits[(rep_ >> 4) & 0xF];
    buffer[1]                = kDigits[rep_ & 0xF];
  }

  bool operator==(const TraceFlags &other) const noexcept { return rep_ == other.rep_; }
  bool operator!=(const TraceFlags &other) const noexcept { return rep_ != other.rep_; }

private:
  uint8_t rep_{0};
};
}  // namespace nerivant::inline v1::trace
