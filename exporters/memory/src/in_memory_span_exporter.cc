#include "nerivant/exporters/memory/in_memory_span_exporter.h"

#include <utility>

#include "nerivant/sdk/configuration/console_span_exporter_builder.h"
#include "nerivant/sdk/configuration/extension_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_file_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_builder.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::exporter::memory
{
namespace
{
using sdk::trace::SpanData;

// A builder for the slot of `Interface`, which builds from `Model`; every
// exporter it makes collects into the same store.
template <class Interface, class Model>
class InMemoryBuilder final : public Interface
{
public:
  explicit InMemoryBuilder(std::shared_ptr<InMemorySpanData> data) : data_(std::move(data)) {}

  std::unique_ptr<sdk::trace::SpanExporter> Build(const Model *) const override
  {
    return InMemorySpanExporterFactory::Create(data_);
  }

private:
  std::shared_ptr<InMemorySpanData> data_;
};

template <class Interface, class Model>
std::unique_ptr<Interface> MakeBuilder(std::shared_ptr<InMemorySpanData> data)
{
  return std::make_unique<InMemoryBuilder<Interface, Model>>(std::move(data));
}
}  // namespace

std::vector<SpanData> InMemorySpanData::GetSpans() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SpanData> spans;
  spans.reserve(spans_.size());
  for (const auto &span : spans_)
  {
    spans.push_back(*span);
  }
  return spans;
}

std::vector<SpanData> InMemorySpanData::TakeSpans()
{
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SpanData> spans;
  spans.reserve(spans_.size());
  for (auto &span : spans_)
  {
    spans.push_back(std::move(*span));
  }
  spans_.clear();
  return spans;
}

void InMemorySpanData::Clear()
{
  std::lock_guard<std::mutex> lock(mutex_);
  spans_.clear();
}

std::size_t InMemorySpanData::Size() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return spans_.size();
}

void InMemorySpanData::Add(std::unique_ptr<SpanData> span)
{
  std::lock_guard<std::mutex> lock(mutex_);
  spans_.push_back(std::move(span));
}

const sdk::resource::Resource *InMemorySpanData::Keep(const sdk::resource::Resource &resource)
{
  std::lock_guard<std::mutex> lock(mutex_);
  resources_.push_back(std::make_unique<sdk::resource::Resource>(resource));
  return resources_.back().get();
}

const sdk::instrumentationscope::InstrumentationScope *InMemorySpanData::Keep(
    const sdk::instrumentationscope::InstrumentationScope &scope)
{
  auto copy = sdk::instrumentationscope::InstrumentationScope::Create(
      scope.GetName(), scope.GetVersion(), scope.GetSchemaURL(), scope.GetAttributes());
  std::lock_guard<std::mutex> lock(mutex_);
  scopes_.push_back(std::move(copy));
  return scopes_.back().get();
}

InMemorySpanExporter::InMemorySpanExporter(std::shared_ptr<InMemorySpanData> data)
    : data_(data ? std::move(data) : std::make_shared<InMemorySpanData>())
{
}

InMemorySpanExporter::~InMemorySpanExporter() = default;

std::unique_ptr<sdk::trace::Recordable> InMemorySpanExporter::MakeRecordable() noexcept
{
  return std::make_unique<SpanData>();
}

sdk::common::ExportResult InMemorySpanExporter::Export(
    const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  if (shutdown_)
  {
    return sdk::common::ExportResult::kFailure;
  }
  try
  {
    for (auto &span : spans)
    {
      auto *data = dynamic_cast<SpanData *>(span.get());
      if (data == nullptr)
      {
        continue;
      }
      if (const auto *resource = data->GetResource())
      {
        data->SetResource(*CopyOf(resource));
      }
      if (const auto *scope = data->GetInstrumentationScope())
      {
        data->SetInstrumentationScope(*CopyOf(scope));
      }
      span.release();
      data_->Add(std::unique_ptr<SpanData>(data));
    }
    return sdk::common::ExportResult::kSuccess;
  }
  catch (...)
  {
    return sdk::common::ExportResult::kFailure;
  }
}

template <class T>
const T *InMemorySpanExporter::CopyOf(const T *original)
{
  for (const auto &[from, to] : copies_)
  {
    if (from == original)
    {
      return static_cast<const T *>(to);
    }
  }
  const T *copy = data_->Keep(*original);
  copies_.emplace_back(original, copy);
  return copy;
}

bool InMemorySpanExporter::ForceFlush(Timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  return !shutdown_;
}

bool InMemorySpanExporter::Shutdown(Timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  shutdown_ = true;
  return true;
}

std::unique_ptr<sdk::trace::SpanExporter> InMemorySpanExporterFactory::Create(
    std::shared_ptr<InMemorySpanData> data)
{
  return std::make_unique<InMemorySpanExporter>(std::move(data));
}

void SetInMemorySpanExporterBuilder(sdk::configuration::Registry *registry,
                                    SpanExporterSlot slot,
                                    std::shared_ptr<InMemorySpanData> data)
{
  namespace config = sdk::configuration;
  switch (slot)
  {
    case SpanExporterSlot::kNwpHttp:
      registry->SetNwpHttpSpanBuilder(
          MakeBuilder<config::NwpHttpSpanExporterBuilder, config::NwpHttpSpanExporterConfiguration>(
              std::move(data)));
      break;
    case SpanExporterSlot::kNwpGrpc:
      registry->SetNwpGrpcSpanBuilder(
          MakeBuilder<config::NwpGrpcSpanExporterBuilder, config::NwpGrpcSpanExporterConfiguration>(
              std::move(data)));
      break;
    case SpanExporterSlot::kNwpFile:
      registry->SetNwpFileSpanBuilder(
          MakeBuilder<config::NwpFileSpanExporterBuilder, config::NwpFileSpanExporterConfiguration>(
              std::move(data)));
      break;
    case SpanExporterSlot::kConsole:
      registry->SetConsoleSpanBuilder(
          MakeBuilder<config::ConsoleSpanExporterBuilder, config::ConsoleSpanExporterConfiguration>(
              std::move(data)));
      break;
  }
}

void SetInMemoryExtensionSpanExporterBuilder(sdk::configuration::Registry *registry,
                                             const std::string &name,
                                             std::shared_ptr<InMemorySpanData> data)
{
  registry->SetExtensionSpanExporterBuilder(
      name, MakeBuilder<sdk::configuration::ExtensionSpanExporterBuilder,
                        sdk::configuration::ExtensionSpanExporterConfiguration>(std::move(data)));
}
}  // namespace nerivant::inline v1::exporter::memory
