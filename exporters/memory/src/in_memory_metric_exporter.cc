/*
 * Keeps pushed metric exports in memory for tests to read. While it is not shut down, each
 * InMemoryMetricExporter passes every ResourceMetrics to a shared InMemoryMetricData, which stores
 * a deep copy in a bounded queue, oldest first. When the queue is full, the oldest export is
 * dropped and counted. Readers can copy (Get), drain (Take), empty (Clear) or search by instrument
 * name (Find), and every reader holds the store's mutex. The registry functions install builders
 * that put such an exporter into any push exporter slot or under an extension name. Where the
 * configuration has temporality and histogram preferences, the exporter takes them from it.
 */
#include "nerivant/exporters/memory/in_memory_metric_exporter.h"

#include <utility>

#include "nerivant/sdk/configuration/console_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/metrics_builder_utils.h"
#include "nerivant/sdk/configuration/nwp_file_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_configuration.h"

namespace nerivant::inline v1::exporter::memory
{
namespace
{
ExportedMetrics Copy(const sdk::metrics::ResourceMetrics &data)
{
  ExportedMetrics copy;
  if (data.resource != nullptr)
  {
    copy.resource = *data.resource;
  }
  for (const auto &scope : data.scope_metrics)
  {
    ExportedScopeMetrics scope_copy;
    if (scope.scope != nullptr)
    {
      scope_copy.scope = sdk::instrumentationscope::InstrumentationScope::Create(
          scope.scope->GetName(), scope.scope->GetVersion(), scope.scope->GetSchemaURL(),
          scope.scope->GetAttributes());
    }
    // Metric points are copied by value, so they need no pointer back into the SDK.
    scope_copy.metric_data = scope.metric_data;
    copy.scope_metrics.push_back(std::move(scope_copy));
  }
  return copy;
}

// A builder for the slot whose interface is `Interface` and whose record is
// `Record`; every push exporter record but the extension one carries the
// two preferences.
template <class Interface, class Record>
class InMemoryBuilder final : public Interface
{
public:
  explicit InMemoryBuilder(std::shared_ptr<InMemoryMetricData> data) : data_(std::move(data)) {}

  std::unique_ptr<sdk::metrics::PushMetricExporter> Build(const Record *model) const override
  {
    sdk::metrics::MetricExporterPreferences preferences;
    // Checked at compile time for each Record: where the member is missing, the branch is
    // discarded and the exporter gets default-constructed preferences.
    if constexpr (requires { model->temporality_preference; })
    {
      preferences = sdk::configuration::MetricsBuilderUtils::CreateExporterPreferences(
          model->temporality_preference, model->default_histogram_aggregation);
    }
    // Every exporter this builder makes shares data_, so all slots registered with one store write
    // into it.
    return InMemoryMetricExporterFactory::Create(data_, preferences);
  }

private:
  std::shared_ptr<InMemoryMetricData> data_;
};
}  // namespace

// A capacity of 0 becomes 1, so Add always keeps at least the newest export, and its full check
// can pop before it pushes.
InMemoryMetricData::InMemoryMetricData(std::size_t max_exports)
    : max_exports_(max_exports == 0 ? 1 : max_exports)
{
}

void InMemoryMetricData::Add(const sdk::metrics::ResourceMetrics &data)
{
  // The copy is made before the lock is taken, so copying a large export does not hold up readers
  // or other exporters; only the queue change is locked.
  ExportedMetrics copy = Copy(data);
  std::lock_guard<std::mutex> lock(mutex_);
  // With max_exports_ 2 and exports A, B and C, adding C pops A and raises dropped_ to 1, leaving
  // B and C. The queue never grows past max_exports_.
  if (exports_.size() == max_exports_)
  {
    exports_.pop_front();
    ++dropped_;
  }
  exports_.push_back(std::move(copy));
}

std::vector<ExportedMetrics> InMemoryMetricData::Get() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  // Copies oldest first and leaves the stored exports in place.
  return std::vector<ExportedMetrics>(exports_.begin(), exports_.end());
}

std::vector<ExportedMetrics> InMemoryMetricData::Take()
{
  std::lock_guard<std::mutex> lock(mutex_);
  // Moves the exports out oldest first and empties the queue; neither Take nor Clear resets
  // dropped_.
  std::vector<ExportedMetrics> taken(std::make_move_iterator(exports_.begin()),
                                     std::make_move_iterator(exports_.end()));
  exports_.clear();
  return taken;
}

void InMemoryMetricData::Clear()
{
  std::lock_guard<std::mutex> lock(mutex_);
  exports_.clear();
}

// Walks every kept export, scope and metric in order, so matches come oldest first. A name
// exported several times yields one copy per appearance, and dropped exports are not searched.
std::vector<sdk::metrics::MetricData> InMemoryMetricData::Find(nostd::string_view name) const
{
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<sdk::metrics::MetricData> found;
  for (const auto &exported : exports_)
  {
    for (const auto &scope : exported.scope_metrics)
    {
      for (const auto &metric : scope.metric_data)
      {
        if (metric.instrument_descriptor.name == name)
        {
          found.push_back(metric);
        }
      }
    }
  }
  return found;
}

std::size_t InMemoryMetricData::Dropped() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

InMemoryMetricExporter::InMemoryMetricExporter(std::shared_ptr<InMemoryMetricData> data,
                                               sdk::metrics::MetricExporterPreferences preferences)
    : PreferencesPushMetricExporter(preferences),
      data_(data ? std::move(data) : std::make_shared<InMemoryMetricData>())
{
}

sdk::common::ExportResult InMemoryMetricExporter::Export(
    const sdk::metrics::ResourceMetrics &data) noexcept
{
  // Checked before copying, so after Shutdown nothing more is stored.
  if (shutdown_.load(std::memory_order_acquire))
  {
    return sdk::common::ExportResult::kFailure;
  }
  // Copying in Add can throw; the exception becomes kFailure because this method is noexcept.
  try
  {
    data_->Add(data);
    return sdk::common::ExportResult::kSuccess;
  }
  catch (...)
  {
    return sdk::common::ExportResult::kFailure;
  }
}

bool InMemoryMetricExporter::ForceFlush(Timeout) noexcept
{
  // Exports are stored at once and nothing is buffered, so a flush succeeds until Shutdown.
  return !shutdown_.load(std::memory_order_acquire);
}

bool InMemoryMetricExporter::Shutdown(Timeout) noexcept
{
  // Release pairs with the acquire loads in Export and ForceFlush, so they see the flag once
  // Shutdown returns.
  shutdown_.store(true, std::memory_order_release);
  return true;
}

std::unique_ptr<sdk::metrics::PushMetricExporter> InMemoryMetricExporterFactory::Create(
    std::shared_ptr<InMemoryMetricData> data,
    sdk::metrics::MetricExporterPreferences preferences)
{
  return std::make_unique<InMemoryMetricExporter>(std::move(data), preferences);
}

void SetInMemoryPushMetricExporterBuilder(sdk::configuration::Registry *registry,
                                          PushMetricExporterSlot slot,
                                          std::shared_ptr<InMemoryMetricData> data)
{
  namespace config = sdk::configuration;
  // Only the chosen slot gets a builder; a value outside the four cases registers nothing.
  switch (slot)
  {
    case PushMetricExporterSlot::kNwpHttp:
      registry->SetNwpHttpPushMetricExporterBuilder(
          std::make_unique<InMemoryBuilder<config::NwpHttpPushMetricExporterBuilder,
                                           config::NwpHttpPushMetricExporterConfiguration>>(
              std::move(data)));
      break;
    case PushMetricExporterSlot::kNwpGrpc:
      registry->SetNwpGrpcPushMetricExporterBuilder(
          std::make_unique<InMemoryBuilder<config::NwpGrpcPushMetricExporterBuilder,
                                           config::NwpGrpcPushMetricExporterConfiguration>>(
              std::move(data)));
      break;
    case PushMetricExporterSlot::kNwpFile:
      registry->SetNwpFilePushMetricExporterBuilder(
          std::make_unique<InMemoryBuilder<config::NwpFilePushMetricExporterBuilder,
                                           config::NwpFilePushMetricExporterConfiguration>>(
              std::move(data)));
      break;
    case PushMetricExporterSlot::kConsole:
      registry->SetConsolePushMetricExporterBuilder(
          std::make_unique<InMemoryBuilder<config::ConsolePushMetricExporterBuilder,
                                           config::ConsolePushMetricExporterConfiguration>>(
              std::move(data)));
      break;
  }
}

void SetInMemoryExtensionPushMetricExporterBuilder(sdk::configuration::Registry *registry,
                                                   const std::string &name,
                                                   std::shared_ptr<InMemoryMetricData> data)
{
  // The extension configuration has no temporality_preference, so exporters built here get default
  // preferences.
  registry->SetExtensionPushMetricExporterBuilder(
      name, std::make_unique<
                InMemoryBuilder<sdk::configuration::ExtensionPushMetricExporterBuilder,
                                sdk::configuration::ExtensionPushMetricExporterConfiguration>>(
                std::move(data)));
}
}  // namespace nerivant::inline v1::exporter::memory
