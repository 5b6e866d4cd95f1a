// A fast hash of short byte strings, for attribute keys and values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nerivant::inline v1::sdk::common
{
namespace detail
{
inline uint64_t Fold(uint64_t a, uint64_t b) noexcept
{
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}
inline uint64_t Load64(const unsigned char *p) noexcept
{
  uint64_t v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
inline uint64_t Load32(const unsigned char *p) noexcept
{
  uint32_t v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
}  // namespace detail

// Not cryptographic and not stable across versions: for hash tables only.
// Attribute keys and values are a few bytes long, where this is several
// times faster than std::hash, whose result it does not reproduce.
inline std::size_t HashBytes(const char *data, std::size_t size) noexcept
{
  constexpr uint64_t kSeed0 = 0xa0761d6478bd642fULL;
  constexpr uint64_t kSeed1 = 0xe7037ed1a0b428dbULL;
  const auto *p             = reinterpret_cast<const unsigned char *>(data);
  uint64_t hash             = kSeed0 ^ (size * kSeed1);
  std::size_t left          = size;
  while (left > 8)
  {
    hash = detail::Fold(hash ^ detail::Load64(p), kSeed1);
    p += 8;
    left -= 8;
  }
  uint64_t tail = 0;
  if (left >= 4)
  {
    tail = (detail::Load32(p) << 32) | detail::Load32(p + left - 4);
  }
  else if (left > 0)
  {
    tail = (uint64_t{p[0]} << 16) | (uint64_t{p[left >> 1]} << 8) | p[left - 1];
  }
  return static_cast<std::size_t>(detail::Fold(hash ^ tail, kSeed0 ^ kSeed1));
}
}  // namespace nerivant::inline v1::sdk::common
