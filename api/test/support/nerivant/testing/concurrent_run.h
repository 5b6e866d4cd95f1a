#pragma once

// Races readers against writers and proves that they really overlapped.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace nerivant::testing
{
// Runs `read()` in a loop on `readers` threads while `write(n)`, n = 0, 1, ...,
// runs on `writers` threads; all threads start together. A writer stops once
// it has written `min_writes` times and the readers have completed
// `min_overlapping_reads` reads during which a writer was running (or
// after 30 seconds, so that a starved reader fails the test instead of
// hanging it); readers stop when every writer has.
//
// Returns the number of reads that overlapped writes: a test asserts
// on it, so that a run in which the threads merely took turns cannot pass.
inline std::int64_t RunReadersDuringWrites(int readers,
                                           const std::function<void()> &read,
                                           int writers,
                                           const std::function<void(int)> &write,
                                           int min_writes                     = 1000,
                                           std::int64_t min_overlapping_reads = 1000)
{
  std::latch start(readers + writers);
  std::atomic<int> writing{0};
  std::atomic<int> finished{0};
  std::atomic<std::int64_t> overlapping{0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);

  std::vector<std::thread> threads;
  for (int i = 0; i < readers; ++i)
  {
    threads.emplace_back(
        [&]
        {
          start.arrive_and_wait();
          while (finished.load() < writers)
          {
            const bool writing_before = writing.load() > 0;
            read();
            if (writing_before && writing.load() > 0)
            {
              ++overlapping;
            }
          }
        });
  }
  for (int i = 0; i < writers; ++i)
  {
    threads.emplace_back(
        [&]
        {
          start.arrive_and_wait();
          ++writing;
          for (int n = 0; n < min_writes || (overlapping.load() < min_overlapping_reads &&
                                             std::chrono::steady_clock::now() < deadline);
               ++n)
          {
            write(n);
          }
          --writing;
          ++finished;
        });
  }
  for (auto &thread : threads)
  {
    thread.join();
  }
  return overlapping.load();
}
}  // namespace nerivant::testing
