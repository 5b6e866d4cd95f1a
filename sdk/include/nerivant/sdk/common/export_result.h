#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::common
{
// The outcome of handing one batch of telemetry to an exporter. A failed
// batch is not retried by the caller: retrying is the exporter's business.
enum class ExportResult : uint8_t
{
  kSuccess         = 0,
  kFailure         = 1,  // this batch is lost; later ones may succeed
  kFailureFull     = 2,  // the exporter's queue is full
  kInvalidArgument = 3,  // the batch could not be encoded
};
}  // namespace nerivant::inline v1::sdk::common
