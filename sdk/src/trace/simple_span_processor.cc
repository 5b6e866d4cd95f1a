#include "nerivant/sdk/trace/simple_span_processor.h"

#include <utility>

namespace nerivant::inline v1::sdk::trace
{
SimpleSpanProcessor::SimpleSpanProcessor(std::unique_ptr<SpanExporter> &&exporter)
    : exporter_(std::move(exporter))
{
}

SimpleSpanProcessor::~SimpleSpanProcessor()
{
  Shutdown();
}

std::unique_ptr<Recordable> SimpleSpanProcessor::MakeRecordable() noexcept
{
  return exporter_->MakeRecordable();
}

void SimpleSpanProcessor::OnStart(Recordable &, const nerivant::trace::SpanContext &) noexcept {}

void SimpleSpanProcessor::OnEnd(std::unique_ptr<Recordable> &&span) noexcept
{
  if (!span || !span->IsSampled())
  {
    return;
  }
  std::unique_ptr<Recordable> batch[] = {std::move(span)};
  std::lock_guard<std::mutex> lock(mutex_);
  if (!shutdown_)
  {
    exporter_->Export(batch);
  }
}

bool SimpleSpanProcessor::ForceFlush(Timeout timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  return !shutdown_ && exporter_->ForceFlush(timeout);
}

bool SimpleSpanProcessor::Shutdown(Timeout timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  if (shutdown_)
  {
    return false;
  }
  shutdown_ = true;
  return exporter_->Shutdown(timeout);
}

std::unique_ptr<SpanProcessor> SimpleSpanProcessorFactory::Create(
    std::unique_ptr<SpanExporter> &&exporter)
{
  return std::make_unique<SimpleSpanProcessor>(std::move(exporter));
}
}  // namespace nerivant::inline v1::sdk::trace
