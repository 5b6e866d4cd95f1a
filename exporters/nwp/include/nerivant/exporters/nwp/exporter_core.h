#pragma once

// The export life cycle the nwp exporters of every signal share, on top of
// their transport: partial-success reports, exports refused after shutdown,
// ForceFlush and Shutdown within the SDK's timeouts.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "nerivant/exporters/nwp/message_transport.h"
#include "nerivant/exporters/nwp/transport_stats.h"
#include "nerivant/nwp/v1/common.pb.h"
#include "nerivant/sdk/common/export_result.h"

namespace nerivant::inline v1::exporters::nwp
{
// The export life cycle of one exporter. Exports run on the caller's thread
// (the processor's or reader's), one request per call.
class ExporterCore
{
public:
  using Timeout = std::chrono::microseconds;

  // `items` names what the requests carry ("spans", "data points", "log
  // records") and `log_prefix` the exporter ("[Nwp Span Exporter] "), for
  // log lines; both must be string literals.
  // REQUIRES: `transport` not null.
  ExporterCore(std::unique_ptr<MessageTransport> transport,
               const char *items,
               const char *log_prefix);
  // REQUIRES: no export running (Shutdown waits for it).
  ~ExporterCore();
  ExporterCore(const ExporterCore &)            = delete;
  ExporterCore &operator=(const ExporterCore &) = delete;

  // Sends `request` and reads the receiver's `Response` (an Export...Response
  // of the same signal). A partial success is still a success: the receiver
  // took the rest and the request must not be sent again. The first report
  // of rejected items (or a warning) is logged with its count and message;
  // later ones are only counted, so a receiver that keeps refusing some items
  // cannot flood the log. After Shutdown the request is dropped and counted
  // without being sent. A request without items is not sent at all.
  template <class Response>
  sdk::common::ExportResult Export(const google::protobuf::Message &request,
                                   std::uint64_t items) noexcept
  {
    if (items == 0)
    {
      return IsShutdown() ? sdk::common::ExportResult::kFailure
                          : sdk::common::ExportResult::kSuccess;
    }
    if (!Begin(items))
    {
      return sdk::common::ExportResult::kFailure;
    }
    bool delivered = false;
    try
    {
      Response response;
      delivered = transport_->Send(request, items, &response);
      if (delivered && response.has_partial_success())
      {
        ReportPartialSuccess(response.partial_success(), items);
      }
    }
    catch (...)
    {
      // Only allocating the response can throw; the transport never does.
      Drop(items, "out of memory");
    }
    End();
    return delivered ? sdk::common::ExportResult::kSuccess : sdk::common::ExportResult::kFailure;
  }

  // Nothing is buffered here: waits until the export in progress, if any,
  // has ended. False when the timeout ran out first or after Shutdown.
  bool ForceFlush(Timeout timeout) noexcept;

  // Refuses later exports, lets the export in progress end within
  // `timeout`, and then ends it at once through the transport. False when
  // it had to be ended that way (its items are dropped and counted), or
  // when called again.
  bool Shutdown(Timeout timeout) noexcept;

  bool IsShutdown() const noexcept;

  // The transport's counts, with the requests dropped here (after Shutdown)
  // and the items receivers reported rejected.
  TransportStats GetStats() const noexcept;

private:
  // Enters an export; false (the items counted as dropped) after Shutdown.
  bool Begin(std::uint64_t items) noexcept;
  void End() noexcept;
  // Counts a request dropped here, not by the transport.
  void Drop(std::uint64_t items, const char *reason) noexcept;
  void ReportPartialSuccess(const ::nerivant::nwp::v1::PartialSuccess &report,
                            std::uint64_t items) noexcept;
  // Waits until no export runs or `until`; true when none runs.
  bool WaitIdle(std::unique_lock<std::mutex> &lock,
                std::chrono::steady_clock::time_point until) noexcept;

  const std::unique_ptr<MessageTransport> transport_;
  const char *const items_;
  const char *const log_prefix_;

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  int running_{0};
  bool shutdown_{false};

  TransportCounters dropped_;
  std::atomic<std::uint64_t> rejected_items_{0};
  std::atomic<bool> partial_success_logged_{false};
};
}  // namespace nerivant::inline v1::exporters::nwp
