/*
 * Implements the SDK logger and the records it hands out. LoggerContext holds what all loggers of
 * a provider share: processors, resource, configurator and limits. CreateLogRecord wraps one
 * recordable in an SdkLogRecord, which applies attribute limits and notes severity, timestamps and
 * trace context; with several processors the recordable is a MultiRecordable holding one part per
 * processor. EmitLogRecord accepts only its own records that pass the filters, fills in the
 * current span's context and any missing timestamps, then passes the recordable, or each part of
 * it, to the processors. Shutdown runs only once, and a flush after it fails.
 */
#include "sdk_logger.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "nerivant/context/runtime_context.h"
#include "nerivant/sdk/common/attribute_limits.h"
#include "nerivant/sdk/common/block_cache.h"
#include "nerivant/sdk/common/deadline.h"
#include "nerivant/sdk/common/recordable_fan_out.h"
#include "nerivant/trace/span.h"
#include "nerivant/trace/span_in_context.h"

namespace nerivant::inline v1::sdk::logs::detail
{
namespace
{
using nerivant::common::AttributeValue;
using nerivant::logs::Severity;

// One recordable per processor behind one Recordable, for a provider with
// several processors; each processor is handed its own at emit.
class MultiRecordable final
    : public Recordable,
      public sdk::common::detail::RecordableFanOut<Recordable, LogRecordProcessor>
{
public:
  using RecordableFanOut::RecordableFanOut;

  void SetTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override
  {
    // ForEach repeats each setter on the recordable of every processor.
    ForEach([&](Recordable &r) { r.SetTimestamp(timestamp); });
  }
  void SetObservedTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetObservedTimestamp(timestamp); });
  }
  void SetSeverity(Severity severity) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetSeverity(severity); });
  }
  void SetBody(const AttributeValue &body) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetBody(body); });
  }
  void SetAttribute(nostd::string_view key, const AttributeValue &value) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetAttribute(key, value); });
  }
  void SetEventName(nostd::string_view name) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetEventName(name); });
  }
  void SetTraceId(const nerivant::trace::TraceId &trace_id) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetTraceId(trace_id); });
  }
  void SetSpanId(const nerivant::trace::SpanId &span_id) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetSpanId(span_id); });
  }
  void SetTraceFlags(const nerivant::trace::TraceFlags &trace_flags) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetTraceFlags(trace_flags); });
  }
  void SetResource(const sdk::resource::Resource &resource) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetResource(resource); });
  }
  void SetInstrumentationScope(
      const sdk::instrumentationscope::InstrumentationScope &scope) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetInstrumentationScope(scope); });
  }
  void SetDroppedAttributesCount(std::uint32_t count) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetDroppedAttributesCount(count); });
  }
};

// What a logger hands out: it applies the limits while the record is filled
// and remembers what emitting needs to know (severity, timestamps, trace
// context given), forwarding everything else to the processors' recordable.
class SdkLogRecord final : public nerivant::logs::LogRecord
{
public:
  // From the per-thread block cache: one is made for every record.
  static void *operator new(std::size_t size)
  {
    // The same size test in operator delete returns each block to the source it came from.
    return size == sizeof(SdkLogRecord)
               ? sdk::common::detail::ThreadBlockCache<sizeof(SdkLogRecord),
                                                       alignof(SdkLogRecord)>::Allocate()
               : ::operator new(size);
  }
  static void operator delete(void *memory, std::size_t size) noexcept
  {
    if (size == sizeof(SdkLogRecord))
    {
      sdk::common::detail::ThreadBlockCache<sizeof(SdkLogRecord),
                                            alignof(SdkLogRecord)>::Deallocate(memory);
    }
    else
    {
      ::operator delete(memory);
    }
  }

  // limits_ refers to the context's limits, so the record must not outlive the logger's context.
  SdkLogRecord(const SdkLogger *logger,
               std::unique_ptr<Recordable> recordable,
               const LogRecordLimits &limits) noexcept
      : logger_(logger), recordable_(std::move(recordable)), limits_(limits)
  {
  }

  void SetTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override
  {
    // Only the fact matters here: Finish uses it to decide whether to copy in the observed time.
    has_timestamp_ = true;
    recordable_->SetTimestamp(timestamp);
  }
  void SetObservedTimestamp(std::chrono::system_clock::time_point timestamp) noexcept override
  {
    // Kept because Finish uses the observed time as the timestamp when none was given.
    observed_ = timestamp;
    recordable_->SetObservedTimestamp(timestamp);
  }
  void SetSeverity(Severity severity) noexcept override
  {
    // Kept for the severity filter that EmitLogRecord applies.
    severity_ = severity;
    recordable_->SetSeverity(severity);
  }
  void SetBody(const AttributeValue &body) noexcept override { recordable_->SetBody(body); }
  void SetAttribute(nostd::string_view key, const AttributeValue &value) noexcept override;
  void SetEventName(nostd::string_view name) noexcept override { recordable_->SetEventName(name); }
  void SetTraceId(const nerivant::trace::TraceId &trace_id) noexcept override
  {
    // Setting any trace field keeps TakeCurrentTraceContext from overwriting it, even when the
    // other fields are never set.
    trace_given_ = true;
    trace_id_    = trace_id;
    recordable_->SetTraceId(trace_id);
  }
  void SetSpanId(const nerivant::trace::SpanId &span_id) noexcept override
  {
    trace_given_ = true;
    span_id_     = span_id;
    recordable_->SetSpanId(span_id);
  }
  void SetTraceFlags(const nerivant::trace::TraceFlags &trace_flags) noexcept override
  {
    trace_given_ = true;
    trace_flags_ = trace_flags;
    recordable_->SetTraceFlags(trace_flags);
  }

  const SdkLogger *logger() const noexcept { return logger_; }
  Severity severity() const noexcept { return severity_; }

  // The context of the current span, unless the record was given one.
  void TakeCurrentTraceContext() noexcept
  {
    if (trace_given_)
    {
      return;
    }
    // Read when the record is emitted, so the span that is active at emit time counts, not the one
    // active at creation.
    const context::ContextValue value =
        context::RuntimeContext::GetCurrent().GetValue(nerivant::trace::kSpanKey);
    const auto *span = nostd::get_if<nostd::shared_ptr<nerivant::trace::Span>>(&value);
    // No span in the context, or a span pointer that is null.
    if (span == nullptr || !*span)
    {
      return;
    }
    const nerivant::trace::SpanContext span_context = (*span)->GetContext();
    // An invalid span context leaves the record without trace fields, and InUnsampledSpan then
    // returns false, so trace-based filtering keeps the record.
    if (span_context.IsValid())
    {
      // Goes through the record's own setters, which also store the ids for InUnsampledSpan.
      SetTraceId(span_context.trace_id());
      SetSpanId(span_context.span_id());
      SetTraceFlags(span_context.trace_flags());
    }
  }

  // Written in the context of a span that was not sampled.
  bool InUnsampledSpan() const noexcept
  {
    // A record with no trace context has invalid ids, so it never counts as unsampled.
    return trace_id_.IsValid() && span_id_.IsValid() && !trace_flags_.IsSampled();
  }

  // Fills in what was not given and hands the recordable over.
  std::unique_ptr<Recordable> Finish() noexcept
  {
    // The observed time is set first, so the timestamp fallback below can rely on observed_
    // holding a value.
    if (!observed_)
    {
      SetObservedTimestamp(std::chrono::system_clock::now());
    }
    if (!has_timestamp_)
    {
      SetTimestamp(*observed_);
    }
    // The dropped count is only passed on when something was dropped.
    if (dropped_ > 0)
    {
      recordable_->SetDroppedAttributesCount(dropped_);
    }
    // EmitLogRecord destroys the record right after this, so the emptied recordable_ is never used
    // again.
    return std::move(recordable_);
  }

private:
  const SdkLogger *const logger_;
  std::unique_ptr<Recordable> recordable_;
  const LogRecordLimits &limits_;
  Severity severity_  = Severity::kInvalid;
  bool has_timestamp_ = false;
  bool trace_given_   = false;
  nerivant::trace::TraceFlags trace_flags_;
  // Counts attributes refused by the count limit as well as those lost to an exception.
  std::uint32_t dropped_ = 0;
  std::optional<std::chrono::system_clock::time_point> observed_;
  nerivant::trace::TraceId trace_id_;
  nerivant::trace::SpanId span_id_;
  // The distinct keys seen so far; repeating a key does not count against the limit.
  sdk::common::AttributeKeySet keys_;
};

void SdkLogRecord::SetAttribute(nostd::string_view key, const AttributeValue &value) noexcept
{
  try
  {
    // A known key is always overwritten: with a limit of 2 and keys a and b set, c is dropped
    // (dropped_ becomes 1), but a can still be set again.
    if (!keys_.Contains(key))
    {
      if (keys_.size() >= limits_.attribute_count_limit)
      {
        ++dropped_;
        return;
      }
      keys_.Insert(key);
    }
    // The maximum value means no length limit, so truncation and its scratch vector are skipped.
    if (limits_.attribute_value_length_limit >= std::numeric_limits<std::uint64_t>::max())
    {
      recordable_->SetAttribute(key, value);
      return;
    }
    // scratch is passed to TruncateAttributeValue and lives until the recordable's SetAttribute
    // call has returned.
    std::vector<nostd::string_view> scratch;
    recordable_->SetAttribute(key, sdk::common::TruncateAttributeValue(
                                       value, limits_.attribute_value_length_limit, scratch));
  }
  catch (...)  // out of memory: the attribute is lost, and counted
  {
    // An exception loses the attribute, and it is counted with the dropped ones.
    ++dropped_;
  }
}
}  // namespace

LoggerContext::LoggerContext(std::vector<std::unique_ptr<LogRecordProcessor>> &&processors,
                             const sdk::resource::Resource &resource,
                             std::unique_ptr<LoggerConfigurator> configurator,
                             const LogRecordLimits &limits)
    : referenced_(std::make_shared<sdk::instrumentationscope::detail::RecordReferences>(resource)),
      configurator_(configurator
                        ? std::move(configurator)
                        : std::make_unique<LoggerConfigurator>(
                              LoggerConfigurator::Builder(LoggerConfig::Default()).Build())),
      limits_(limits),
      processors_(std::move(processors))
{
  // Null processors are removed, so every later call can dereference each entry.
  processors_.erase(std::remove(processors_.begin(), processors_.end(), nullptr),
                    processors_.end());
  for (const auto &processor : processors_)
  {
    // Each processor holds a share of referenced_, the holder built from the resource.
    processor->KeepAlive(referenced_);
  }
}

bool LoggerContext::ForceFlush(LogRecordProcessor::Timeout timeout) noexcept
{
  if (IsShutdown())
  {
    // A flush after shutdown fails at once.
    return false;
  }
  // CallEachWithin calls each processor with `left`, the time remaining for that call.
  return common::detail::CallEachWithin(
      processors_, timeout,
      [](const std::unique_ptr<LogRecordProcessor> &processor, LogRecordProcessor::Timeout left)
      { return processor->ForceFlush(left); });
}

bool LoggerContext::Shutdown(LogRecordProcessor::Timeout timeout) noexcept
{
  // Only the first caller gets past this; repeated or concurrent shutdowns return false.
  if (shutdown_.exchange(true, std::memory_order_acq_rel))
  {
    return false;
  }
  return common::detail::CallEachWithin(
      processors_, timeout,
      [](const std::unique_ptr<LogRecordProcessor> &processor, LogRecordProcessor::Timeout left)
      { return processor->Shutdown(left); });
}

SdkLogger::SdkLogger(std::shared_ptr<LoggerContext> context,
                     std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
    : context_(std::move(context)), scope_(context_->KeepScope(std::move(scope)))
{
  const LoggerConfig &config = context_->configurator().ComputeConfig(scope_);
  // The configuration is read once, here; with no processors the logger records nothing, whatever
  // the configuration says.
  records_                   = config.IsEnabled() && !context_->processors().empty();
  minimum_severity_          = config.GetMinimumSeverity();
  trace_based_               = config.IsTraceBased();
}

nostd::string_view SdkLogger::GetName() const noexcept
{
  return scope_.GetName();
}

nostd::unique_ptr<nerivant::logs::LogRecord> SdkLogger::CreateLogRecord() noexcept
{
  if (!Records())
  {
    // Callers get a null record when the logger records nothing.
    return nullptr;
  }
  try
  {
    const auto &processors = context_->processors();
    std::unique_ptr<Recordable> recordable;
    // With a single processor its recordable is used directly; EmitLogRecord makes the same size
    // test to tell the two cases apart.
    if (processors.size() == 1)
    {
      recordable = processors.front()->MakeRecordable();
    }
    else
    {
      recordable = std::make_unique<MultiRecordable>(processors);
    }
    // A processor may return no recordable, and then no record is made.
    if (!recordable)
    {
      return nullptr;
    }
    // Resource and scope are set when the record is created, before the caller sets any field.
    recordable->SetResource(context_->resource());
    recordable->SetInstrumentationScope(scope_);
    return nostd::unique_ptr<nerivant::logs::LogRecord>(
        new SdkLogRecord(this, std::move(recordable), context_->limits()));
  }
  catch (...)  // out of memory: nothing to record into
  {
    return nullptr;
  }
}

void SdkLogger::EmitLogRecord(nostd::unique_ptr<nerivant::logs::LogRecord> &&log_record) noexcept
{
  // Taken over whatever happens: a record that is dropped dies here.
  const nostd::unique_ptr<nerivant::logs::LogRecord> owned = std::move(log_record);
  auto *record = dynamic_cast<SdkLogRecord *>(owned.get());
  // Records from another logger or another implementation are dropped; the enabled and severity
  // checks are repeated at emit time.
  if (record == nullptr || record->logger() != this || !Records() || !Admits(record->severity()))
  {
    return;
  }
  // Runs before the trace-based check, because InUnsampledSpan reads the ids set here.
  record->TakeCurrentTraceContext();
  if (trace_based_ && record->InUnsampledSpan())
  {
    return;
  }
  std::unique_ptr<Recordable> recordable = record->Finish();
  const auto &processors                 = context_->processors();
  if (processors.size() == 1)
  {
    processors.front()->OnEmit(std::move(recordable));
    return;
  }
  // Valid because CreateLogRecord makes a MultiRecordable whenever there is more than one
  // processor, and with none no record is ever created.
  auto &multi = static_cast<MultiRecordable &>(*recordable);
  for (std::size_t i = 0; i < processors.size(); ++i)
  {
    // A part may be empty, and then that processor is skipped.
    if (multi.Part(i))
    {
      processors[i]->OnEmit(std::move(multi.Part(i)));
    }
  }
}
}  // namespace nerivant::inline v1::sdk::logs::detail
