/*
 * Wraps one exporter in a processor that exports each emitted record as it arrives. Every call is
 * handed on to the member simple_, which owns the exporter.
 */
#include "nerivant/sdk/logs/simple_log_record_processor.h"

#include <utility>

namespace nerivant::inline v1::sdk::logs
{
SimpleLogRecordProcessor::SimpleLogRecordProcessor(std::unique_ptr<LogRecordExporter> &&exporter)
    : simple_(std::move(exporter),
              "SimpleLogRecordProcessor: dropping log records that its exporter emits while "
              "exporting")
{
}

std::unique_ptr<Recordable> SimpleLogRecordProcessor::MakeRecordable() noexcept
{
  // Recordables come from the exporter itself, so each record is built in the form that exporter
  // takes.
  return simple_.exporter().MakeRecordable();
}

void SimpleLogRecordProcessor::OnEmit(std::unique_ptr<Recordable> &&record) noexcept
{
  // A null record is ignored rather than passed on to export.
  if (record)
  {
    simple_.Export(std::move(record));
  }
}

bool SimpleLogRecordProcessor::ForceFlush(Timeout timeout) noexcept
{
  return simple_.ForceFlush(timeout);
}

bool SimpleLogRecordProcessor::Shutdown(Timeout timeout) noexcept
{
  return simple_.Shutdown(timeout);
}

std::unique_ptr<LogRecordProcessor> SimpleLogRecordProcessorFactory::Create(
    std::unique_ptr<LogRecordExporter> &&exporter)
{
  return std::make_unique<SimpleLogRecordProcessor>(std::move(exporter));
}
}  // namespace nerivant::inline v1::sdk::logs
