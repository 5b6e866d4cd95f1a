#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "nerivant/common/detail/hex.h"
#include "nerivant/nostd/span.h"
#include "nerivant/nostd/string_view.h"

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

  // The 2 * kSize lower-case hexadecimal characters of the id.
  std::string ToHex() const
  {
    std::string hex(2 * kSize, '0');
    ToLowerBase16(nostd::span<char, 2 * kSize>(hex.data(), 2 * kSize));
    return hex;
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

protected:
  // An `Id` read from exactly 2 * kSize hexadecimal digits of either case;
  // nothing for any other text. All zeros reads as the invalid id.
  template <class Id>
  static std::optional<Id> FromHexAs(nostd::string_view hex) noexcept
  {
    if (hex.size() != 2 * kSize)
    {
      return std::nullopt;
    }
    uint8_t bytes[kSize];
    for (int i = 0; i < kSize; ++i)
    {
      const int high = common::detail::HexDigitValue(hex[2 * i]);
      const int low  = common::detail::HexDigitValue(hex[2 * i + 1]);
      if (high < 0 || low < 0)
      {
        return std::nullopt;
      }
      bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return Id(nostd::span<const uint8_t, kSize>(bytes));
  }

private:
  uint8_t rep_[kSize] = {};
};
}  // namespace nerivant::inline v1::trace::detail
