#pragma once

// An exporter that keeps what it receives, and small helpers shared by the
// trace SDK tests.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "../common/collecting_exporter.h"
#include "nerivant/sdk/trace/span_data.h"
#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::sdk::trace::testing
{
// What a CollectingExporter saw, with the names of the spans.
struct Collected : sdk::common::testing::CollectedRecords<SpanData>
{
  std::vector<std::string> Names()
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> names;
    for (const auto &span : records)
    {
      names.push_back(span->GetName());
    }
    return names;
  }
};

using CollectingExporter =
    sdk::common::testing::CollectingExporterFor<SpanData, SpanExporter, Collected>;

// A trace id whose low 56 bits (the sampling randomness) are `randomness`.
inline nerivant::trace::TraceId TraceIdWithRandomness(std::uint64_t randomness,
                                                      std::uint64_t high = 1)
{
  std::uint8_t bytes[16] = {};
  for (int i = 0; i < 8; ++i)
  {
    bytes[i] = static_cast<std::uint8_t>(high >> (8 * (7 - i)));
  }
  for (int i = 0; i < 7; ++i)
  {
    bytes[9 + i] = static_cast<std::uint8_t>(randomness >> (8 * (6 - i)));
  }
  return nerivant::trace::TraceId(bytes);
}
}  // namespace nerivant::sdk::trace::testing
