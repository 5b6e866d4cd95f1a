#pragma once

#include <chrono>
#include <memory>

#include "nerivant/nostd/span.h"
#include "nerivant/sdk/common/export_result.h"
#include "nerivant/sdk/trace/recordable.h"

namespace nerivant::inline v1::sdk::trace
{
// Sends finished spans somewhere. Its processor calls Export from one thread
// at a time.
class SpanExporter
{
public:
  using Timeout = std::chrono::microseconds;

  virtual ~SpanExporter() = default;

  // A blank recordable of this exporter's own kind, so it can hold a span in
  // its wire form from the start; Export receives only these.
  virtual std::unique_ptr<Recordable> MakeRecordable() noexcept = 0;

  // The spans are lent for the call; the exporter may move them out.
  virtual sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<Recordable>> &spans) noexcept = 0;

  // Both return false when the timeout ran out first. After Shutdown, Export
  // fails without doing anything.
  virtual bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept = 0;
  virtual bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept   = 0;
};
}  // namespace nerivant::inline v1::sdk::trace
