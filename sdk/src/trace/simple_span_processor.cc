#include "nerivant/sdk/trace/simple_span_processor.h"

#include <utility>

namespace nerivant::inline v1::sdk::trace
{
SimpleSpanProcessor::SimpleSpanProcessor(std::unique_ptr<SpanExporter> &&exporter)
    : simple_(std::move(exporter),
              "SimpleSpanProcessor: dropping spans that its exporter ends while exporting")
{
}

std::unique_ptr<Recordable> SimpleSpanProcessor::MakeRecordable() noexcept
{
  return simple_.exporter().MakeRecordable();
}

void SimpleSpanProcessor::OnStart(Recordable &, const nerivant::trace::SpanContext &) noexcept {}

void SimpleSpanProcessor::OnEnd(std::unique_ptr<Recordable> &&span) noexcept
{
  if (span && span->IsSampled())
  {
    simple_.Export(std::move(span));
  }
}

bool SimpleSpanProcessor::ForceFlush(Timeout timeout) noexcept
{
  return simple_.ForceFlush(timeout);
}

bool SimpleSpanProcessor::Shutdown(Timeout timeout) noexcept
{
  return simple_.Shutdown(timeout);
}

std::unique_ptr<SpanProcessor> SimpleSpanProcessorFactory::Create(
    std::unique_ptr<SpanExporter> &&exporter)
{
  return std::make_unique<SimpleSpanProcessor>(std::move(exporter));
}
}  // namespace nerivant::inline v1::sdk::trace
