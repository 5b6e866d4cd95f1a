#include "nerivant/sdk/common/batch_export.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "nerivant/sdk/common/env_variables.h"
#include "nerivant/sdk/common/global_log_handler.h"

namespace nerivant::inline v1::sdk::common::detail
{
namespace
{
std::atomic<std::uint64_t> dropped_records_total{0};

using Clock     = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// `start + duration`, or the end of time when that does not fit the clock.
template <class Rep, class Period>
TimePoint SaturatingAdd(TimePoint start, std::chrono::duration<Rep, Period> duration)
{
  const auto room = std::chrono::duration_cast<std::chrono::duration<long double, std::nano>>(
      TimePoint::max() - start);
  const auto wanted =
      std::chrono::duration_cast<std::chrono::duration<long double, std::nano>>(duration);
  if (wanted >= room)
  {
    return TimePoint::max();
  }
  return start + std::chrono::duration_cast<Clock::duration>(duration);
}

// export_timeout as the waits and the exporter's calls use it: 0, "no
// limit", and durations beyond the type become the largest one.
std::chrono::microseconds ExportTimeout(BatchExportOptions::Duration duration)
{
  constexpr auto kMax = std::chrono::microseconds::max();
  if (duration.count() == 0 || duration.count() > static_cast<std::uint64_t>(kMax.count() / 1000))
  {
    return kMax;
  }
  return std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::milliseconds(static_cast<std::int64_t>(duration.count())));
}

BatchExportOptions MakeSafe(BatchExportOptions options)
{
  options.max_queue_size = std::max<std::size_t>(options.max_queue_size, 1);
  options.max_export_batch_size =
      std::clamp<std::size_t>(options.max_export_batch_size, 1, options.max_queue_size);
  return options;
}

// A FIFO of record pointers that grows (doubling) up to its bound, so an idle
// processor holds no memory for a queue it never fills.
class RecordQueue
{
public:
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  // REQUIRES: size() < limit.
  void Push(void *record, std::size_t limit)
  {
    if (size_ == slots_.size())
    {
      Grow(std::min(std::max<std::size_t>(slots_.size() * 2, 16), limit));
    }
    std::size_t index = head_ + size_;
    if (index >= slots_.size())
    {
      index -= slots_.size();
    }
    slots_[index] = record;
    ++size_;
  }

  // Moves the `count` oldest records to the end of `out`.
  // REQUIRES: count <= size(), and `out` has room for them.
  void PopInto(std::size_t count, std::vector<void *> &out) noexcept
  {
    for (; count > 0; --count)
    {
      out.push_back(Pop());
    }
  }

  // REQUIRES: !empty().
  void *Pop() noexcept
  {
    void *record = slots_[head_];
    if (++head_ == slots_.size())
    {
      head_ = 0;
    }
    --size_;
    return record;
  }

private:
  void Grow(std::size_t capacity)
  {
    std::vector<void *> slots(capacity);
    for (std::size_t i = 0; i < size_; ++i)
    {
      slots[i] = slots_[(head_ + i) % slots_.size()];
    }
    slots_.swap(slots);
    head_ = 0;
  }

  std::vector<void *> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};
}  // namespace

std::size_t BatchCountFromEnv(const char *name, std::size_t fallback)
{
  const std::uint64_t value = GetUnsignedEnvironmentVariable(name, fallback);
  return value > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(value);
}

BatchExportOptions::Duration BatchDurationFromEnv(const char *name,
                                                  BatchExportOptions::Duration fallback)
{
  return BatchExportOptions::Duration(GetUnsignedEnvironmentVariable(name, fallback.count()));
}

struct BatchExportWorker::State
{
  State(const BatchExportOptions &opts,
        std::unique_ptr<BatchExportSink> s,
        const char *processor,
        const char *noun)
      : options(MakeSafe(opts)),
        sink(std::move(s)),
        processor_name(processor),
        record_noun(noun),
        export_timeout(ExportTimeout(options.export_timeout))
  {
  }

  void Run();

  // Exports the `count` oldest records in batches; unlocks around each
  // export. True when every export succeeded.
  bool ExportOldest(std::unique_lock<std::mutex> &lock, std::size_t count);

  // Room in `batch` and `left` for up to `wanted` records, fewer when memory
  // runs short; the number there is room for (0 when not even one fits).
  // The buffers grow only to the largest batch actually exported.
  std::size_t MakeRoom(std::size_t wanted) noexcept;

  // Hands what the exporter left to the pushing threads, up to one batch;
  // destroys the rest at once (unlocking meanwhile).
  void Retire(std::unique_lock<std::mutex> &lock);

  // Waits until `done()` or the wait gives up: the caller's deadline passed
  // or the worker made no progress for export_timeout.
  template <class Done>
  bool WaitFor(std::unique_lock<std::mutex> &lock, std::chrono::microseconds timeout, Done done);

  // Keeps what the records refer to alive as long as the worker runs;
  // declared first, so it outlives the exporter too.
  std::shared_ptr<const void> owner;
  const BatchExportOptions options;
  const std::unique_ptr<BatchExportSink> sink;
  const std::string processor_name;
  const std::string record_noun;
  const std::chrono::microseconds export_timeout;

  std::mutex mutex;
  std::thread::id worker_id;        // set by the worker when it starts
  std::condition_variable work_cv;  // the worker waits here
  std::condition_variable done_cv;  // ForceFlush and Shutdown wait here
  RecordQueue queue;
  bool worker_waiting     = false;
  bool shutdown_requested = false;
  // Shutdown gave up waiting and took what was queued: the worker only
  // finishes the export in flight and shuts the exporter down.
  bool abandoned                = false;
  bool finished                 = false;
  bool shutdown_ok              = false;
  std::uint64_t flush_requested = 0;
  std::uint64_t flush_done      = 0;
  bool last_flush_ok            = true;
  std::uint64_t progress        = 0;  // steps the worker completed
  std::uint64_t dropped         = 0;  // queue full or out of memory
  std::uint64_t abandoned_count = 0;  // left queued by a Shutdown that gave up
  std::vector<void *> batch;          // the worker's, reused
  std::vector<void *> left;           // the worker's: records the exporter left
  // Exported records waiting for a pushing thread to destroy them.
  std::vector<void *> retired;

  std::thread thread;
};

void BatchExportWorker::State::Run()
{
  const bool immediate = options.schedule_delay.count() == 0;
  std::unique_lock<std::mutex> lock(mutex);
  worker_id = std::this_thread::get_id();
  TimePoint deadline =
      immediate ? TimePoint::max() : SaturatingAdd(Clock::now(), options.schedule_delay);
  while (!shutdown_requested)
  {
    if (flush_requested != flush_done)
    {
      const std::uint64_t ticket = flush_requested;
      bool ok                    = ExportOldest(lock, queue.size());
      lock.unlock();
      ok = sink->ForceFlush(export_timeout) && ok;
      lock.lock();
      flush_done    = ticket;
      last_flush_ok = ok;
      ++progress;
      done_cv.notify_all();
      continue;
    }
    const TimePoint now = Clock::now();
    if (queue.size() >= options.max_export_batch_size ||
        (!queue.empty() && (immediate || now >= deadline)))
    {
      ExportOldest(lock, std::min(queue.size(), options.max_export_batch_size));
      if (!immediate)
      {
        deadline = SaturatingAdd(Clock::now(), options.schedule_delay);
      }
      continue;
    }
    if (!immediate && now >= deadline)
    {
      deadline = SaturatingAdd(now, options.schedule_delay);
    }
    worker_waiting = true;
    if (deadline == TimePoint::max())
    {
      work_cv.wait(lock);
    }
    else
    {
      work_cv.wait_until(lock, deadline);
    }
    worker_waiting = false;
  }

  // After a Shutdown that gave up the queue is empty: it took the records.
  bool ok = ExportOldest(lock, queue.size()) && !abandoned;
  std::vector<void *> discarded;
  discarded.swap(retired);
  const std::uint64_t dropped_total = dropped;
  lock.unlock();
  for (void *record : discarded)
  {
    sink->Discard(record);
  }
  if (dropped_total > 0)
  {
    try
    {
      NRVT_LOG_WARN(processor_name << " dropped " << dropped_total << " " << record_noun
                                   << " because its queue (max_queue_size "
                                   << options.max_queue_size << ") was full");
    }
    catch (...)  // out of memory: the count stays readable through DroppedCount
    {
    }
  }
  ok = sink->Shutdown(export_timeout) && ok;
  lock.lock();
  shutdown_ok = ok;
  finished    = true;
  ++progress;
  done_cv.notify_all();
}

bool BatchExportWorker::State::ExportOldest(std::unique_lock<std::mutex> &lock, std::size_t count)
{
  bool ok = true;
  count   = std::min(count, queue.size());
  while (count > 0 && !abandoned)
  {
    const std::size_t take = MakeRoom(std::min(count, options.max_export_batch_size));
    if (take == 0)
    {
      // Not even room for one record: lose the oldest rather than the worker.
      void *record = queue.Pop();
      --count;
      ++dropped;
      lock.unlock();
      sink->Discard(record);
      lock.lock();
      ok = false;
      continue;
    }
    count -= take;
    batch.clear();
    left.clear();
    queue.PopInto(take, batch);
    lock.unlock();
    ok = sink->Export(nostd::span<void *const>(batch.data(), batch.size()), left) ==
             ExportResult::kSuccess &&
         ok;
    batch.clear();
    lock.lock();
    Retire(lock);
    ++progress;
    done_cv.notify_all();
  }
  return ok;
}

std::size_t BatchExportWorker::State::MakeRoom(std::size_t wanted) noexcept
{
  for (; wanted > 0; wanted /= 2)
  {
    try
    {
      batch.reserve(wanted);
      left.reserve(wanted);
      return wanted;
    }
    catch (...)  // out of memory: try a smaller batch
    {
    }
  }
  return 0;
}

void BatchExportWorker::State::Retire(std::unique_lock<std::mutex> &lock)
{
  // `retired` grows only here, to at most one batch; Push only takes from it.
  std::size_t keep = std::min(options.max_export_batch_size - retired.size(), left.size());
  try
  {
    if (retired.capacity() < retired.size() + keep)
    {
      retired.reserve(std::min(std::max(retired.size() + keep, 2 * retired.capacity()),
                               options.max_export_batch_size));
    }
  }
  catch (...)  // out of memory: the worker destroys them all itself
  {
    keep = 0;
  }
  retired.insert(retired.end(), left.end() - static_cast<std::ptrdiff_t>(keep), left.end());
  left.resize(left.size() - keep);
  if (!left.empty())
  {
    lock.unlock();
    for (void *record : left)
    {
      sink->Discard(record);
    }
    left.clear();
    lock.lock();
  }
}

template <class Done>
bool BatchExportWorker::State::WaitFor(std::unique_lock<std::mutex> &lock,
                                       std::chrono::microseconds timeout,
                                       Done done)
{
  const TimePoint caller_deadline = SaturatingAdd(Clock::now(), timeout);
  std::uint64_t seen              = progress;
  TimePoint stall_deadline        = SaturatingAdd(Clock::now(), export_timeout);
  while (!done())
  {
    const TimePoint deadline = std::min(caller_deadline, stall_deadline);
    if (deadline == TimePoint::max())
    {
      done_cv.wait(lock);
    }
    else if (done_cv.wait_until(lock, deadline) == std::cv_status::timeout && !done())
    {
      const TimePoint now = Clock::now();
      if (now >= caller_deadline || (progress == seen && now >= stall_deadline))
      {
        return false;
      }
    }
    if (progress != seen)
    {
      seen           = progress;
      stall_deadline = SaturatingAdd(Clock::now(), export_timeout);
    }
  }
  return true;
}

BatchExportWorker::BatchExportWorker(const BatchExportOptions &options,
                                     std::unique_ptr<BatchExportSink> sink,
                                     const char *processor_name,
                                     const char *record_noun)
    : state_(std::make_shared<State>(options, std::move(sink), processor_name, record_noun))
{
  // The thread shares the state: if a Shutdown gives up waiting, the worker
  // keeps what it uses alive until it ends.
  state_->thread = std::thread([state = state_] { state->Run(); });
}

BatchExportWorker::~BatchExportWorker()
{
  Shutdown(std::chrono::microseconds::max());
}

void BatchExportWorker::Push(void *record) noexcept
{
  State &state = *state_;
  std::unique_lock<std::mutex> lock(state.mutex);
  if (state.shutdown_requested)
  {
    lock.unlock();
    state.sink->Discard(record);
    return;
  }
  if (state.queue.size() >= state.options.max_queue_size)
  {
    const bool first = state.dropped++ == 0;
    dropped_records_total.fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    state.sink->Discard(record);
    if (first)
    {
      NRVT_LOG_WARN(state.processor_name << ": queue full (max_queue_size "
                                         << state.options.max_queue_size << "), dropping "
                                         << state.record_noun
                                         << "; the total is reported at shutdown");
    }
    return;
  }
  try
  {
    state.queue.Push(record, state.options.max_queue_size);
  }
  catch (...)  // out of memory while growing: lose this record, not the process
  {
    ++state.dropped;
    dropped_records_total.fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    state.sink->Discard(record);
    return;
  }
  // One exported record destroyed for each one pushed: allocations and
  // frees then alternate, which the allocator's per-thread cache serves
  // without locking. (Destroying faster would overflow that cache.) What
  // piles up beyond a batch, the worker destroys itself.
  void *exported = nullptr;
  if (!state.retired.empty())
  {
    exported = state.retired.back();
    state.retired.pop_back();
  }
  const bool wake =
      state.worker_waiting && (state.queue.size() >= state.options.max_export_batch_size ||
                               state.options.schedule_delay.count() == 0);
  if (wake)
  {
    state.worker_waiting = false;  // one wake-up is enough
  }
  lock.unlock();
  if (wake)
  {
    state.work_cv.notify_one();
  }
  if (exported != nullptr)
  {
    state.sink->Discard(exported);
  }
}

bool BatchExportWorker::ForceFlush(std::chrono::microseconds timeout) noexcept
{
  State &state = *state_;
  std::unique_lock<std::mutex> lock(state.mutex);
  if (state.shutdown_requested)
  {
    return false;
  }
  if (state.worker_id == std::this_thread::get_id())
  {
    return false;  // from the exporter, during an export: it cannot wait for itself
  }
  const std::uint64_t ticket = ++state.flush_requested;
  state.work_cv.notify_one();
  if (!state.WaitFor(lock, timeout, [&] { return state.flush_done >= ticket || state.finished; }))
  {
    return false;
  }
  return state.flush_done >= ticket && state.last_flush_ok;
}

bool BatchExportWorker::Shutdown(std::chrono::microseconds timeout) noexcept
{
  State &state = *state_;
  std::unique_lock<std::mutex> lock(state.mutex);
  if (state.shutdown_requested)
  {
    return false;
  }
  state.shutdown_requested = true;
  state.work_cv.notify_one();
  if (state.worker_id == std::this_thread::get_id())
  {
    // Called by the exporter from the worker: the worker finishes the
    // shutdown once the export returns; waiting here would wait for itself.
    lock.unlock();
    state.thread.detach();
    return false;
  }
  const bool finished = state.WaitFor(lock, timeout, [&] { return state.finished; });
  if (finished)
  {
    const bool ok = state.shutdown_ok;
    lock.unlock();
    state.thread.join();
    return ok;
  }
  // Give up: what is still queued is dropped here and counted, so the count
  // is complete when Shutdown returns; the worker finishes the export in
  // flight on its own, holding the state and the owner it was given.
  state.abandoned = true;
  RecordQueue left_behind;
  std::swap(left_behind, state.queue);
  state.abandoned_count += left_behind.size();
  lock.unlock();
  const std::size_t count = left_behind.size();
  while (!left_behind.empty())
  {
    state.sink->Discard(left_behind.Pop());
  }
  NRVT_LOG_WARN(state.processor_name << ": gave up waiting for the exporter at shutdown; dropped "
                                     << count << " queued " << state.record_noun);
  state.thread.detach();
  return false;
}

std::uint64_t BatchExportWorker::DroppedCount() const noexcept
{
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->dropped + state_->abandoned_count;
}

void BatchExportWorker::KeepAlive(std::shared_ptr<const void> owner) noexcept
{
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->owner = std::move(owner);
}

const BatchExportOptions &BatchExportWorker::options() const noexcept
{
  return state_->options;
}
}  // namespace nerivant::inline v1::sdk::common::detail

namespace nerivant::inline v1::sdk::common
{
std::uint64_t DroppedRecordsTotal() noexcept
{
  return detail::dropped_records_total.load(std::memory_order_relaxed);
}
}  // namespace nerivant::inline v1::sdk::common
