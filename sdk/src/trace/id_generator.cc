#include "nerivant/sdk/trace/id_generator.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>

namespace nerivant::inline v1::sdk::trace
{
namespace
{
// Bumped in every forked child, so each thread of the child reseeds before
// its next id instead of repeating the ids its copy in the parent makes.
std::atomic<std::uint64_t> fork_generation{0};

void OnFork() noexcept
{
  fork_generation.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t SplitMix64(std::uint64_t &state) noexcept
{
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z               = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z               = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// xoshiro256++: fast, 256 bits of state, passes the usual statistical
// batteries; ids need uniqueness and uniformity, not secrecy.
class Xoshiro256
{
public:
  std::uint64_t Next() noexcept
  {
    const std::uint64_t result = Rotl(s_[0] + s_[3], 23) + s_[0];
    const std::uint64_t t      = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  void Seed() noexcept
  {
    std::uint64_t seed = 0;
    try
    {
      std::random_device device;
      seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    catch (...)  // no entropy source: time and thread still differ per thread
    {
    }
    seed ^= static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed ^= std::hash<std::thread::id>{}(std::this_thread::get_id()) * 0x9E3779B97F4A7C15ULL;
    for (auto &word : s_)
    {
      word = SplitMix64(seed);
    }
  }

private:
  static std::uint64_t Rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

  std::uint64_t s_[4] = {};
};

struct ThreadGenerator
{
  Xoshiro256 engine;
  std::uint64_t generation = ~std::uint64_t{0};
};

// Initial-exec: found at a fixed offset from the thread pointer instead of
// through a call per id; the 40 bytes fit the static TLS space glibc keeps
// even for a library loaded with dlopen.
__attribute__((tls_model("initial-exec"))) thread_local ThreadGenerator generator;

std::uint64_t NextRandom() noexcept
{
  const std::uint64_t generation = fork_generation.load(std::memory_order_relaxed);
  if (generator.generation != generation)
  {
    generator.engine.Seed();
    generator.generation = generation;
  }
  return generator.engine.Next();
}

// A non-zero random word: an id made of it is never the invalid one.
std::uint64_t NextNonZero() noexcept
{
  std::uint64_t value = 0;
  while (value == 0)
  {
    value = NextRandom();
  }
  return value;
}

class RandomIdGenerator final : public IdGenerator
{
public:
  RandomIdGenerator()
  {
    static const bool registered = [] { return ::pthread_atfork(nullptr, nullptr, OnFork) == 0; }();
    (void)registered;
  }

  nerivant::trace::TraceId GenerateTraceId() noexcept override
  {
    // The high word may be zero; the low one (holding the 56 bits of
    // sampling randomness) never is, so the id is always valid.
    std::uint64_t words[2] = {NextRandom(), NextNonZero()};
    std::uint8_t bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    return nerivant::trace::TraceId(bytes);
  }

  nerivant::trace::SpanId GenerateSpanId() noexcept override
  {
    const std::uint64_t word = NextNonZero();
    std::uint8_t bytes[8];
    std::memcpy(bytes, &word, sizeof bytes);
    return nerivant::trace::SpanId(bytes);
  }
};
}  // namespace

std::unique_ptr<IdGenerator> RandomIdGeneratorFactory::Create()
{
  return std::make_unique<RandomIdGenerator>();
}
}  // namespace nerivant::inline v1::sdk::trace
