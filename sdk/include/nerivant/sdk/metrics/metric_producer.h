#pragma once

#include <cstdint>
#include <memory>

#include "nerivant/sdk/metrics/resource_metrics.h"

namespace nerivant::inline v1::sdk::metrics
{
// A source of metrics that a reader collects from: the meter context of a
// provider, or a bridge from another metrics library.
class MetricProducer
{
public:
  enum class Status : uint8_t
  {
    kSuccess = 0,
    // Nothing usable was produced.
    kFailure = 1,
    // Time ran out; the points produced so far are returned.
    kTimeout = 2,
  };

  struct Result
  {
    ResourceMetrics points;
    Status status{Status::kSuccess};
    // Keeps what `points` refers to (resource, scopes) alive while held, so
    // an export that outlasts the producer's owner still reads valid data.
    // Null when the producer cannot offer that.
    std::shared_ptr<const void> owner;
  };

  virtual ~MetricProducer() = default;

  // The metrics as of now. The pointers inside the result stay valid as long
  // as the producer lives, or the result's owner is held.
  virtual Result Produce() noexcept = 0;
};
}  // namespace nerivant::inline v1::sdk::metrics
