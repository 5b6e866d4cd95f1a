#pragma once

#include <chrono>

namespace nerivant::inline v1::trace
{
// How a span is ended. A zero time point means "now". The end is taken on
// the steady clock so that a duration never goes negative when the wall
// clock is adjusted.
struct EndSpanOptions
{
  std::chrono::steady_clock::time_point end_steady_time{};
};
}  // namespace nerivant::inline v1::trace
