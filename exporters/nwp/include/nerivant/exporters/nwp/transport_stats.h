#pragma once

// Counts of what one nwp transport delivered and dropped, kept from the
// exporter's build to its end and readable from any thread.

#include <atomic>
#include <cstdint>
#include <string>

#include "nerivant/exporters/nwp/retry.h"

namespace nerivant::inline v1::exporters::nwp
{
struct TransportStats
{
  std::uint64_t delivered_items{0};  // in requests the receiver accepted
  std::uint64_t dropped_items{0};    // in requests given up (and so lost)
  std::uint64_t failed_requests{0};  // requests given up
  std::uint64_t retries{0};          // attempts after the first of a request
  // Of the delivered items, those the receiver reported it rejected (a
  // partial success): accepted requests, lost items all the same.
  std::uint64_t rejected_items{0};

  TransportStats &operator+=(const TransportStats &other) noexcept;
};

class TransportCounters
{
public:
  // Accounts one request of `items` items that ended as `outcome`.
  void Record(const RetryOutcome &outcome, std::uint64_t items) noexcept;

  // Records the request like Record and, when it was given up, logs it in
  // one line after `log_prefix`: a Warning when shutdown cancelled it, an
  // Error naming `endpoint` (shown without credentials), why and after how
  // many attempts otherwise; `error` is the last failure, when known.
  void Account(const RetryOutcome &outcome,
               std::uint64_t items,
               const char *log_prefix,
               const std::string &endpoint,
               const std::string &error) noexcept;

  TransportStats Snapshot() const noexcept;

private:
  std::atomic<std::uint64_t> delivered_items_{0};
  std::atomic<std::uint64_t> dropped_items_{0};
  std::atomic<std::uint64_t> failed_requests_{0};
  std::atomic<std::uint64_t> retries_{0};
};
}  // namespace nerivant::inline v1::exporters::nwp
