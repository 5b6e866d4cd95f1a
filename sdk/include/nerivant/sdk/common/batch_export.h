#pragma once

// Batching of finished telemetry records (spans, log records) on their way to
// an exporter: one bounded queue, one worker thread, one set of options,
// whatever the record type.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "nerivant/nostd/span.h"
#include "nerivant/sdk/common/export_result.h"

namespace nerivant::inline v1::sdk::common
{
// Records that every batching processor of the process dropped because its
// queue was full, since the process started: the one figure a status display
// can show without holding the processors.
std::uint64_t DroppedRecordsTotal() noexcept;

// Settings of a batching processor. Every value is accepted; the ones that
// cannot work as written are made safe when the processor starts:
// - max_queue_size 0 counts as 1;
// - max_export_batch_size 0 counts as 1, and one above max_queue_size as
//   max_queue_size;
// - schedule_delay 0 exports as soon as records arrive (the worker sleeps
//   while the queue is empty, it never spins);
// - durations too long for the steady clock mean "never" instead of
//   overflowing into the past.
struct BatchExportOptions
{
  // Unsigned so that every count a configuration file can hold fits.
  using Duration = std::chrono::duration<std::uint64_t, std::milli>;

  // Records waiting for export. A record finished while the queue is full is
  // dropped and counted. Memory grows with use up to this bound; nothing is
  // reserved up front. Default: 2048.
  std::size_t max_queue_size = 2048;

  // Longest time a record waits before its batch is exported. Default: 5 s.
  Duration schedule_delay{5000};

  // How long ForceFlush and Shutdown wait for any one export (and for the
  // exporter's own flush or shutdown) before giving up. 0 means no limit:
  // they then wait as long as their own timeout allows. Default: 30 s.
  Duration export_timeout{30000};

  // Records per export; a full batch is exported without waiting for the
  // schedule delay. Default: 512.
  std::size_t max_export_batch_size = 512;
};

namespace detail
{
// The environment variables of a signal's batching defaults: `name` read as
// a count (GetUnsignedEnvironmentVariable: unset or empty gives `fallback`,
// anything but digits gives `fallback` and one Warning line). Counts too
// large for the type saturate.
std::size_t BatchCountFromEnv(const char *name, std::size_t fallback);
// The same for a duration in milliseconds.
BatchExportOptions::Duration BatchDurationFromEnv(const char *name,
                                                  BatchExportOptions::Duration fallback);

// The type-erased end of a batching pipeline: exports records it receives as
// untyped pointers, and destroys them. Called from the worker thread only,
// except Discard, which any thread may call.
class BatchExportSink
{
public:
  virtual ~BatchExportSink() = default;

  // Lends the records to the exporter, which may take some over; appends
  // those it left to `left`, to be destroyed later with Discard. `left`
  // has room for all of `records`, so appending never allocates.
  virtual ExportResult Export(nostd::span<void *const> records,
                              std::vector<void *> &left) noexcept     = 0;
  virtual void Discard(void *record) noexcept                         = 0;
  virtual bool ForceFlush(std::chrono::microseconds timeout) noexcept = 0;
  virtual bool Shutdown(std::chrono::microseconds timeout) noexcept   = 0;
};

// The queue and the worker thread behind every batching processor.
//
// Push is the only call on the hot path: one short critical section, no
// allocation except when the queue grows, and a wake-up of the worker only
// when a batch is complete (or, with schedule_delay 0, when the worker sleeps
// on an empty queue).
//
// Exported records are destroyed by the threads that push, one per Push,
// rather than by the worker: a record is then freed by a thread that
// allocates records of the same sizes, which the allocator's per-thread
// caches serve without locking, instead of every producer's memory being
// freed by one thread. At most one batch waits this way; the worker destroys
// what goes beyond, and everything left at shutdown.
//
// ForceFlush exports every record pushed before it, then flushes the
// exporter, and waits for both. Shutdown exports everything queued, shuts the
// exporter down and ends the worker. Both give up (returning false) when the
// caller's timeout runs out or the worker has made no progress for
// export_timeout; a worker that keeps exporting is waited for. A Shutdown
// that gave up drops what is still queued (counted in DroppedCount and
// logged) and leaves the export in flight to finish on its own, holding what
// it uses (see KeepAlive), so a hung exporter never blocks the caller for
// longer. The destructor shuts down without waiting out the schedule delay.
//
// Called from the worker itself (by the exporter, during an export),
// ForceFlush and Shutdown return false at once instead of waiting for the
// export that called them.
class BatchExportWorker
{
public:
  // `processor_name` and `record_noun` ("BatchSpanProcessor", "spans") name
  // things in the log lines about dropped records.
  BatchExportWorker(const BatchExportOptions &options,
                    std::unique_ptr<BatchExportSink> sink,
                    const char *processor_name,
                    const char *record_noun);
  ~BatchExportWorker();
  BatchExportWorker(const BatchExportWorker &)            = delete;
  BatchExportWorker &operator=(const BatchExportWorker &) = delete;

  // Takes over `record`. After Shutdown, or when the queue is full, the record
  // is destroyed at once; full-queue drops are counted, the first one logs a
  // Warning and Shutdown logs the total.
  void Push(void *record) noexcept;

  // False when an export or the exporter's flush failed, the wait gave up, or
  // the worker was already shut down.
  bool ForceFlush(std::chrono::microseconds timeout) noexcept;

  // False when an export or the exporter's shutdown failed, the wait gave up,
  // or this is not the first Shutdown.
  bool Shutdown(std::chrono::microseconds timeout) noexcept;

  // Records dropped so far: the queue was full, memory ran out, or a
  // Shutdown gave up before they were exported.
  std::uint64_t DroppedCount() const noexcept;

  // Keeps `owner` alive as long as the worker runs, which after a Shutdown
  // that gave up may be longer than this object: whatever the records refer
  // to without owning it (their provider's resource, their scope) must
  // outlive the last export that reads them. A later call replaces the
  // owner kept.
  void KeepAlive(std::shared_ptr<const void> owner) noexcept;

  // The options after the adjustments listed at BatchExportOptions.
  const BatchExportOptions &options() const noexcept;

private:
  struct State;
  std::shared_ptr<State> state_;
};

// Adapts an exporter of `Record`s (anything with MakeRecordable, Export over
// a span of std::unique_ptr<Record>, ForceFlush and Shutdown) to the worker.
template <class Record, class Exporter>
class BatchExportSinkFor final : public BatchExportSink
{
public:
  explicit BatchExportSinkFor(std::unique_ptr<Exporter> exporter) : exporter_(std::move(exporter))
  {
  }

  ExportResult Export(nostd::span<void *const> records, std::vector<void *> &left) noexcept override
  {
    batch_.clear();
    try
    {
      batch_.reserve(records.size());
    }
    catch (...)  // out of memory: the records go back unexported
    {
      left.insert(left.end(), records.begin(), records.end());
      return ExportResult::kFailure;
    }
    for (void *record : records)
    {
      batch_.emplace_back(static_cast<Record *>(record));
    }
    const ExportResult result =
        exporter_->Export(nostd::span<std::unique_ptr<Record>>(batch_.data(), batch_.size()));
    for (auto &record : batch_)
    {
      if (record)
      {
        left.push_back(record.release());
      }
    }
    batch_.clear();
    return result;
  }
  void Discard(void *record) noexcept override { delete static_cast<Record *>(record); }
  bool ForceFlush(std::chrono::microseconds timeout) noexcept override
  {
    return exporter_->ForceFlush(timeout);
  }
  bool Shutdown(std::chrono::microseconds timeout) noexcept override
  {
    return exporter_->Shutdown(timeout);
  }

  Exporter *exporter() const noexcept { return exporter_.get(); }

private:
  std::unique_ptr<Exporter> exporter_;
  std::vector<std::unique_ptr<Record>> batch_;  // reused by the worker
};

// A worker over a typed exporter: what a signal's batch processor holds.
template <class Record, class Exporter>
class BatchExporter
{
public:
  // REQUIRES: `exporter` is not null.
  BatchExporter(std::unique_ptr<Exporter> exporter,
                const BatchExportOptions &options,
                const char *processor_name,
                const char *record_noun)
      : exporter_(exporter.get()),
        worker_(options,
                std::make_unique<BatchExportSinkFor<Record, Exporter>>(std::move(exporter)),
                processor_name,
                record_noun)
  {
  }

  // The exporter lives as long as the worker, which may outlive this object
  // only after a Shutdown gave up waiting; it is never used from here then.
  Exporter &exporter() const noexcept { return *exporter_; }

  void Push(std::unique_ptr<Record> &&record) noexcept { worker_.Push(record.release()); }
  bool ForceFlush(std::chrono::microseconds timeout) noexcept
  {
    return worker_.ForceFlush(timeout);
  }
  bool Shutdown(std::chrono::microseconds timeout) noexcept { return worker_.Shutdown(timeout); }
  std::uint64_t DroppedCount() const noexcept { return worker_.DroppedCount(); }
  void KeepAlive(std::shared_ptr<const void> owner) noexcept
  {
    worker_.KeepAlive(std::move(owner));
  }
  const BatchExportOptions &options() const noexcept { return worker_.options(); }

private:
  Exporter *exporter_;
  BatchExportWorker worker_;
};
}  // namespace detail
}  // namespace nerivant::inline v1::sdk::common
