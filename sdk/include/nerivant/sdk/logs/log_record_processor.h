#pragma once

#include <chrono>
#include <memory>

#include "nerivant/sdk/logs/recordable.h"

namespace nerivant::inline v1::sdk::logs
{
// Receives every record a logger emits and decides how it reaches its
// exporter (at once, in batches, ...). Called from any thread that logs.
class LogRecordProcessor
{
public:
  using Timeout = std::chrono::microseconds;

  virtual ~LogRecordProcessor() = default;

  // A blank record for a logger to fill; of the kind its exporter exports.
  virtual std::unique_ptr<Recordable> MakeRecordable() noexcept = 0;

  // Takes over a record made by MakeRecordable and filled by the logger.
  virtual void OnEmit(std::unique_ptr<Recordable> &&record) noexcept = 0;

  // Both return false when the timeout ran out first or the exporter failed.
  // After Shutdown, emitted records are dropped.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;

  // Called once by the logger provider that takes the processor over, with
  // the owner of the resource and instrumentation scopes that its records
  // refer to. A processor whose work can outlive its Shutdown (an export
  // left running after Shutdown gave up waiting) must hold `owner` until
  // that work ends; a wrapper passes it on to the processor it wraps.
  // Others may ignore it, as the default does.
  virtual void KeepAlive(std::shared_ptr<const void> /*owner*/) noexcept {}
};
}  // namespace nerivant::inline v1::sdk::logs
