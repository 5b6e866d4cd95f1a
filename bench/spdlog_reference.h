#pragma once

// The reference the signal benchmarks measure against: one line with three
// fields through spdlog's asynchronous logger and a null sink, and the
// values and thread counts both sides use.

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nerivant::bench
{
// Both pipelines queue this many items before they push back (spdlog
// blocks, our processors drop and count).
constexpr std::size_t kQueueSize = 8192;

// The three fields of the line, and the attributes of our record or span.
inline const std::string kMethod      = "GET";
inline const std::string kUser        = "user-4242";
inline constexpr std::int64_t kStatus = 200;

// Each pipeline row runs on one and on two threads, timed on the wall clock
// (items_per_second is the event rate). Registered twice: the CPU column of
// the first is the CPU of the calling threads, what the application pays;
// that of the second ("process_time") adds the background thread's work.
inline void OneAndTwoThreads(benchmark::internal::Benchmark *benchmark)
{
  benchmark->Threads(1)->Threads(2)->UseRealTime();
}

// The reference row: register with BENCHMARK(...)->Apply(OneAndTwoThreads).
inline void SpdlogAsyncLine(benchmark::State &state)
{
  static std::shared_ptr<spdlog::logger> logger = []
  {
    spdlog::init_thread_pool(kQueueSize, 1);
    auto sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    return std::make_shared<spdlog::async_logger>("bench", sink, spdlog::thread_pool(),
                                                  spdlog::async_overflow_policy::block);
  }();
  for (auto _ : state)
  {
    logger->info("request http.method={} http.status_code={} user.id={}", kMethod, kStatus, kUser);
  }
  state.SetItemsProcessed(state.iterations());
}
}  // namespace nerivant::bench
