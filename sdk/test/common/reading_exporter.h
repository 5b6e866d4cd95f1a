#pragma once

// An exporter of any signal that, once the test lets it, reads the scope
// and resource of each record it exports, and reports its own destruction:
// what shows that an export outliving its provider still reads valid
// records.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "nerivant/nostd/span.h"
#include "nerivant/sdk/common/export_result.h"

namespace nerivant::sdk::common::testing
{
struct ReadingState
{
  std::mutex mutex;
  std::condition_variable changed;
  bool exporting = false;  // an Export has started
  bool go        = false;  // set by the test: Export may read and return
  bool destroyed = false;
  // "<scope name> <resource schema URL>" of each record read.
  std::vector<std::string> read;
};

// `Exporter` is a signal's exporter interface whose records are `Data`.
template <class Data, class Exporter>
class ReadingExporterFor final : public Exporter
{
public:
  using Recordable =
      typename std::remove_reference_t<decltype(*std::declval<Exporter &>().MakeRecordable())>;

  explicit ReadingExporterFor(std::shared_ptr<ReadingState> state) : state_(std::move(state)) {}
  ~ReadingExporterFor() override
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->destroyed = true;
    state_->changed.notify_all();
  }

  std::unique_ptr<Recordable> MakeRecordable() noexcept override
  {
    return std::make_unique<Data>();
  }
  ExportResult Export(const nostd::span<std::unique_ptr<Recordable>> &records) noexcept override
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->exporting = true;
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return state_->go; });
    for (const auto &record : records)
    {
      const auto &data = static_cast<const Data &>(*record);
      state_->read.push_back(data.GetInstrumentationScope()->GetName() + " " +
                             data.GetResource()->GetSchemaURL());
    }
    return ExportResult::kSuccess;
  }
  bool ForceFlush(typename Exporter::Timeout) noexcept override { return true; }
  bool Shutdown(typename Exporter::Timeout) noexcept override { return true; }

private:
  std::shared_ptr<ReadingState> state_;
};
}  // namespace nerivant::sdk::common::testing
