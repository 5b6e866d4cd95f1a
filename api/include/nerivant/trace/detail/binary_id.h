#pragma once

#include <cstdint>
#include <cstring>

#include "nerivant/nostd/span.h"

namespace nerivant::inline v1::trace::detail
{
// A fixed-size binary identifier; all zeros is the invalid id. TraceId and
// SpanId derive from it with their own sizes, so they never compare equal
// to each other by accident.
template <int Size>
class BinaryId
{
public:
  static constexpr int kSize = Size;

  BinaryId() noexcept = default;
  explicit BinaryId(nostd::span<const uint8_t, kSize> id) noexcept
  {
    std::memcpy(rep_, id.data(), kSize);
  }

  // Writes 2 * kSize lower-case hexadecimal characters to `buffer` (no NUL).
  void ToLowerBase16(nostd::span<char, 2 * kSize> buffer) const noexcept
  {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < kSize; ++i)
    {
      buffer[2 * i]     = kDigits[(rep_[i] >> 4) & 0xF];
      buffer[2 * i + 1] = kDigits[rep_[i] & 0xF];
    }
  }

  nostd::span<const uint8_t, kSize> Id() const noexcept
  {
    return nostd::span<const uint8_t, kSize>(rep_);
  }

  bool IsValid() const noexcept
  {
    static constexpr uint8_t kEmpty[kSize] = {};
    return std::memcmp(rep_, kEmpty, kSize) != 0;
  }

  bool operator==(const BinaryId &other) const noexcept
  {
    return std::memcmp(rep_, other.rep_, kSize) == 0;
  }
  bool operator!=(const BinaryId &other) const noexcept { return !(*this == other); }

  void CopyBytesTo(nostd::span<uint8_t, kSize> destination) const noexcept
  {
    std::memcpy(destination.data(), rep_, kSize);
  }

private:
  uint8_t rep_[kSize] = {};
};
}  // namespace nerivant::inline v1::trace::detail
