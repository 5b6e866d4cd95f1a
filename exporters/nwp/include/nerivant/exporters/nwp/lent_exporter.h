#pragma once

// Exporters of records kept in wire form (spans, log records): each record
// is written into its message as the application records it, and an export
// lends those messages to one request, grouped by resource and scope,
// without copying them.

#include <google/protobuf/arena.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "nerivant/exporters/nwp/batch_grouping.h"
#include "nerivant/exporters/nwp/exporter_core.h"
#include "nerivant/nostd/span.h"
#include "nerivant/sdk/common/export_result.h"

namespace nerivant::inline v1::exporters::nwp
{
// The memory a span or log record kept in wire form starts with (see
// SpanRecordable): room for a record with a few attributes, while the whole
// record stays within the sizes allocators serve from per-thread caches.
inline constexpr std::size_t kRecordBlockSize = 896;

// Arena options for a record's arena whose first block is `block`.
inline google::protobuf::ArenaOptions RecordArenaOptions(char *block) noexcept
{
  google::protobuf::ArenaOptions options;
  options.initial_block      = block;
  options.initial_block_size = kRecordBlockSize;
  return options;
}

// `Shape` is a BatchGrouping shape (see there) that also names:
//     using Kind = ...;      // the record kept in wire form, with
//                            // resource() and scope()
//     static void Lend(ScopeEntry *, Kind *);
// and, for LentExporter, the exporter interface it implements, the SDK's
// record interface, the response message, and the words its log lines use:
//     using Exporter = ...; using Record = ...; using Response = ...;
//     static constexpr const char *kItems = ...;      // "spans"
//     static constexpr const char *kLogPrefix = ...;  // "[Nwp Span Exporter] "

// The export request of one batch of records kept in wire form. Their
// messages are lent, not copied: the request is valid while the records live
// and are left unchanged. Records of another kind than Shape::Kind are left
// out (and not counted).
template <class Shape>
class LentRequest
{
public:
  template <class Record>
  explicit LentRequest(const nostd::span<std::unique_ptr<Record>> &records)
      : request_(google::protobuf::Arena::CreateMessage<typename Shape::Request>(&arena_))
  {
    BatchGrouping<Shape> grouping(request_);
    for (const std::unique_ptr<Record> &record : records)
    {
      if (auto *item = dynamic_cast<typename Shape::Kind *>(record.get()))
      {
        Shape::Lend(grouping.EntryFor(item->resource(), item->scope()), item);
        ++count_;
      }
    }
  }
  LentRequest(const LentRequest &)            = delete;
  LentRequest &operator=(const LentRequest &) = delete;

  const typename Shape::Request &request() const noexcept { return *request_; }
  // How many records it holds.
  std::uint64_t count() const noexcept { return count_; }

private:
  // Owns the request and its resource and scope entries, freed at once
  // without running destructors: the lent messages are never freed here.
  google::protobuf::Arena arena_;
  typename Shape::Request *request_;
  std::uint64_t count_{0};
};
// Sends each batch as one request through its transport, on the
// processor's thread. A failed export is counted (GetStats) and reported as
// kFailure, never thrown; see ExporterCore for partial successes, ForceFlush
// and Shutdown.
template <class Shape>
class LentExporter final : public Shape::Exporter
{
public:
  using Record  = typename Shape::Record;
  using Timeout = typename Shape::Exporter::Timeout;

  // REQUIRES: `transport` not null.
  explicit LentExporter(std::unique_ptr<MessageTransport> transport)
      : core_(std::move(transport), Shape::kItems, Shape::kLogPrefix)
  {
  }

  std::unique_ptr<Record> MakeRecordable() noexcept override
  {
    return std::make_unique<typename Shape::Kind>();
  }

  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<Record>> &records) noexcept override
  {
    try
    {
      const LentRequest<Shape> batch(records);
      return core_.template Export<typename Shape::Response>(batch.request(), batch.count());
    }
    catch (...)
    {
      // Out of memory while grouping; nothing was sent.
      return sdk::common::ExportResult::kFailure;
    }
  }

  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override
  {
    return core_.ForceFlush(timeout);
  }
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override
  {
    return core_.Shutdown(timeout);
  }

  TransportStats GetStats() const noexcept { return core_.GetStats(); }

private:
  ExporterCore core_;
};
}  // namespace nerivant::inline v1::exporters::nwp
