/*
 * Starts spans and records them. SdkTracer::StartSpan finds the parent, reuses its trace id or
 * makes a new one, asks the provider's sampler, settles which trace state the new span carries,
 * and returns either a non-recording DefaultSpan holding the new context or a RecordingSpan.
 * RecordingSpan makes one recordable per processor (a MultiRecordable when there are several),
 * fills it under the span limits, and calls each processor's OnStart. Its mutating methods take
 * lock_ and do nothing once End has moved recordable_ out; ended_ makes End run once, and the
 * destructor ends a span that was never ended.
 */
#include "sdk_tracer.h"

#include <limits>
#include <utility>
#include <vector>

#include "consistent_probability.h"
#include "nerivant/context/runtime_context.h"
#include "nerivant/sdk/common/block_cache.h"
#include "nerivant/sdk/common/recordable_fan_out.h"
#include "nerivant/trace/default_span.h"
#include "nerivant/trace/span_in_context.h"

namespace nerivant::inline v1::sdk::trace::detail
{
namespace
{
using nerivant::common::AttributeValue;
using nerivant::common::KeyValueIterable;
using nerivant::trace::SpanContext;

// One recordable per processor behind one Recordable, for a provider with
// several processors; End hands each processor its own.
class MultiRecordable final
    : public Recordable,
      public sdk::common::detail::RecordableFanOut<Recordable, SpanProcessor>
{
public:
  using RecordableFanOut::RecordableFanOut;

  void SetIdentity(const SpanContext &span_context,
                   nerivant::trace::SpanId parent_span_id) noexcept override
  {
    // Each setter passes the same arguments to every part through ForEach; Part(i) can be empty
    // for a processor, which the start and end loops check.
    ForEach([&](Recordable &r) { r.SetIdentity(span_context, parent_span_id); });
  }
  // Answers from the first part alone, and false when there is none.
  bool IsSampled() const noexcept override
  {
    const Recordable *first = First();
    return first != nullptr && first->IsSampled();
  }
  void SetName(nostd::string_view name) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetName(name); });
  }
  void SetSpanKind(nerivant::trace::SpanKind span_kind) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetSpanKind(span_kind); });
  }
  void SetAttribute(nostd::string_view key, const AttributeValue &value) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetAttribute(key, value); });
  }
  void AddEvent(nostd::string_view name,
                std::chrono::system_clock::time_point timestamp,
                const KeyValueIterable &attributes,
                std::uint32_t dropped_attributes_count) noexcept override
  {
    ForEach([&](Recordable &r)
            { r.AddEvent(name, timestamp, attributes, dropped_attributes_count); });
  }
  void AddLink(const SpanContext &span_context,
               const KeyValueIterable &attributes,
               std::uint32_t dropped_attributes_count) noexcept override
  {
    ForEach([&](Recordable &r) { r.AddLink(span_context, attributes, dropped_attributes_count); });
  }
  void SetDroppedCounts(std::uint32_t attributes,
                        std::uint32_t events,
                        std::uint32_t links) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetDroppedCounts(attributes, events, links); });
  }
  void SetStatus(nerivant::trace::StatusCode code, nostd::string_view description) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetStatus(code, description); });
  }
  void SetStartTime(std::chrono::system_clock::time_point start_time) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetStartTime(start_time); });
  }
  void SetDuration(std::chrono::nanoseconds duration) noexcept override
  {
    ForEach([&](Recordable &r) { r.SetDuration(duration); });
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
};

// The parent a span started with `options` descends from. Unlike the API's
// helper it copies no shared span when the context holds none, so root spans
// touch no reference count that every thread shares.
SpanContext ParentOf(const nerivant::trace::StartSpanOptions &options) noexcept
{
  // An explicit SpanContext wins; otherwise the span is looked up in the given Context, or in the
  // current runtime context when none was given.
  if (const auto *span_context = nostd::get_if<SpanContext>(&options.parent))
  {
    return *span_context;
  }
  const context::ContextValue value =
      nostd::holds_alternative<context::Context>(options.parent)
          ? nostd::get<context::Context>(options.parent).GetValue(nerivant::trace::kSpanKey)
          : context::RuntimeContext::GetCurrent().GetValue(nerivant::trace::kSpanKey);
  // A missing key and a null span both give an invalid context, so the new span becomes a root.
  if (const auto *span = nostd::get_if<nostd::shared_ptr<nerivant::trace::Span>>(&value);
      span && *span)
  {
    return (*span)->GetContext();
  }
  return SpanContext();
}

// What a tracer that records nothing starts: the parent's context, so the
// trace passes through unchanged.
nostd::shared_ptr<nerivant::trace::Span> NonRecordingSpan(const SpanContext &parent)
{
  // The DefaultSpan carries `parent` as its own context, so spans started under it see the same
  // trace id, span id and flags.
  return std::allocate_shared<nerivant::trace::DefaultSpan>(
      sdk::common::detail::CachedAllocator<nerivant::trace::DefaultSpan>(), parent);
}

template <class Clock>
typename Clock::time_point NowIfZero(typename Clock::time_point time)
{
  // A default-constructed time point means not given, so it is replaced by now(); a caller cannot
  // ask for the clock's epoch itself.
  return time == typename Clock::time_point{} ? Clock::now() : time;
}

// The wall-clock time of a steady-clock reading, from an offset between the
// two clocks that each thread measures again every second: a span start
// then costs one clock reading instead of two. A step of the wall clock
// shows in start times within a second.
__attribute__((tls_model(
    "initial-exec"))) thread_local std::chrono::steady_clock::time_point offset_measured_at{};
__attribute__((tls_model("initial-exec"))) thread_local std::chrono::nanoseconds wall_offset{};

// Measures again when never measured (zero time point), more than a second after the last
// measurement, or for a reading older than it. Example: measured at steady 100 s with the wall at
// 1000 s gives an offset of 900 s, so steady 100.5 s maps to wall 1000.5 s.
std::chrono::system_clock::time_point WallClockAt(std::chrono::steady_clock::time_point steady)
{
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  if (offset_measured_at == std::chrono::steady_clock::time_point{} ||
      steady - offset_measured_at > std::chrono::seconds(1) || steady < offset_measured_at)
  {
    const auto now_steady = std::chrono::steady_clock::now();
    // Both clocks are read back to back and in nanoseconds, so their differing durations combine
    // and the error is the gap between the two reads.
    wall_offset = duration_cast<nanoseconds>(std::chrono::system_clock::now().time_since_epoch()) -
                  duration_cast<nanoseconds>(now_steady.time_since_epoch());
    offset_measured_at = now_steady;
  }
  return std::chrono::system_clock::time_point(duration_cast<std::chrono::system_clock::duration>(
      duration_cast<nanoseconds>(steady.time_since_epoch()) + wall_offset));
}
}  // namespace

// enabled_ is computed here once, from the configurator's config for scope_.
SdkTracer::SdkTracer(std::shared_ptr<TracerContext> context,
                     std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope)
    : context_(std::move(context)),
      scope_(context_->KeepScope(std::move(scope))),
      enabled_(context_->GetTracerConfigurator().ComputeConfig(scope_).IsEnabled())
{
}

nostd::shared_ptr<nerivant::trace::Span> SdkTracer::StartSpan(
    nostd::string_view name,
    const KeyValueIterable &attributes,
    const nerivant::trace::SpanContextKeyValueIterable &links,
    const nerivant::trace::StartSpanOptions &options) noexcept
{
  try
  {
    // The parent is found before the Enabled check so that a disabled tracer still passes the
    // parent's context through.
    const SpanContext parent = ParentOf(options);
    if (!Enabled())
    {
      return NonRecordingSpan(parent);
    }
    IdGenerator &ids = context_->GetIdGenerator();
    // Children reuse the parent's trace id, so the whole trace shares the randomness the ratio
    // samplers read; only roots get a new id.
    const nerivant::trace::TraceId trace_id =
        parent.IsValid() ? parent.trace_id() : ids.GenerateTraceId();
    const SamplingResult result = context_->GetSampler().ShouldSample(
        parent, trace_id, name, options.kind, attributes, links);
    nostd::shared_ptr<nerivant::trace::TraceState> trace_state = result.trace_state;
    // A null state from the sampler means it said nothing, and the parent's state, when non-empty,
    // goes onward.
    const bool inherited                                       = !trace_state;
    if (inherited && !parent.trace_state()->Empty())
    {
      trace_state = parent.trace_state();
    }
    // A threshold says the span was sampled at it: none goes onward from a
    // span that is not sampled, nor from a parent that was not.
    if (trace_state && (!result.IsSampled() || (inherited && !parent.IsSampled())))
    {
      // Example: an unsampled parent with nrvt "th:8" and a sampler returning no state gives a
      // child with "th" removed, and the whole entry deleted when nothing else was in it.
      trace_state = detail::WithoutThreshold(trace_state);
    }
    // WithoutThreshold can leave an empty state when nrvt was its only entry.
    if (trace_state && trace_state->Empty())
    {
      trace_state = nullptr;  // the span context's own empty state, shared without counting
    }
    // Each span gets a new span id and is never remote; of the flags only the sampled bit is set,
    // from this span's own decision.
    const SpanContext span_context(
        trace_id, ids.GenerateSpanId(),
        nerivant::trace::TraceFlags(result.IsSampled() ? nerivant::trace::TraceFlags::kIsSampled
                                                       : 0),
        false, std::move(trace_state));
    if (!result.IsRecording())
    {
      // Even a dropped span carries its new context, so its children see an unsampled parent.
      return NonRecordingSpan(span_context);
    }
    // shared_from_this keeps the tracer and its context alive for the span's lifetime, and needs
    // the tracer to be owned by a shared_ptr.
    return std::allocate_shared<RecordingSpan>(
        sdk::common::detail::CachedAllocator<RecordingSpan>(), shared_from_this(), span_context,
        parent, name, attributes, links, options, result);
  }
  catch (...)  // out of memory: the caller still gets a span that records nothing
  {
    // The fallback carries an invalid context, so the parent's trace does not continue through it.
    return NonRecordingSpan(SpanContext());
  }
}

RecordingSpan::RecordingSpan(std::shared_ptr<const SdkTracer> tracer,
                             const SpanContext &span_context,
                             const SpanContext &parent_context,
                             nostd::string_view name,
                             const KeyValueIterable &attributes,
                             const nerivant::trace::SpanContextKeyValueIterable &links,
                             const nerivant::trace::StartSpanOptions &options,
                             const SamplingResult &sampling_result)
    : tracer_(std::move(tracer)),
      span_context_(span_context),
      start_steady_(NowIfZero<std::chrono::steady_clock>(options.start_steady_time)),
      limits_(tracer_->context().GetSpanLimits())
{
  const TracerContext &context = tracer_->context();
  const auto &processors       = context.GetProcessors();
  // A single processor gets its recordable directly, without a fan-out.
  if (processors.size() == 1)
  {
    recordable_ = processors.front()->MakeRecordable();
  }
  else if (processors.size() > 1)
  {
    recordable_ = std::make_unique<MultiRecordable>(processors);
  }
  // Null here (no processors, or a processor that made none) leaves the span inert, since every
  // method checks recordable_.
  if (!recordable_)
  {
    return;
  }
  // A root span records an invalid SpanId as its parent.
  recordable_->SetIdentity(span_context_, parent_context.IsValid() ? parent_context.span_id()
                                                                   : nerivant::trace::SpanId());
  recordable_->SetName(name);
  recordable_->SetSpanKind(options.kind);
  // Without an explicit wall time, the start is derived from start_steady_, the same reading End
  // measures the duration from.
  recordable_->SetStartTime(options.start_system_time != std::chrono::system_clock::time_point{}
                                ? options.start_system_time
                                : WallClockAt(start_steady_));
  recordable_->SetResource(context.GetResource());
  recordable_->SetInstrumentationScope(tracer_->scope());
  // The Locked helpers run without lock_ here; no other thread holds this span before the
  // constructor returns.
  attributes.ForEachKeyValue(
      [this](nostd::string_view key, AttributeValue value)
      {
        SetAttributeLocked(key, value);
        return true;
      });
  // The sampler's attributes come after the caller's: a key both set keeps the sampler's value,
  // and under the count limit the caller's new keys win.
  for (const auto &[key, value] : sampling_result.attributes)
  {
    ViewScratch scratch;
    SetAttributeLocked(key, ViewOf(value, scratch));
  }
  links.ForEachKeyValue(
      [this](SpanContext target, const KeyValueIterable &link_attributes)
      {
        AddLinkLocked(target, link_attributes);
        return true;
      });
  // With no processors the constructor already returned, so this branch means more than one and
  // recordable_ is a MultiRecordable.
  if (processors.size() == 1)
  {
    processors.front()->OnStart(*recordable_, parent_context);
  }
  else
  {
    auto &multi = static_cast<MultiRecordable &>(*recordable_);
    for (std::size_t i = 0; i < processors.size(); ++i)
    {
      // A processor whose part is empty is skipped, here and at End.
      if (multi.Part(i))
      {
        processors[i]->OnStart(*multi.Part(i), parent_context);
      }
    }
  }
}

RecordingSpan::~RecordingSpan()
{
  // Ends a span that was never ended, so its recordable still reaches the processors; End checks
  // ended_ again under the lock.
  if (!ended_.load(std::memory_order_acquire))
  {
    End();
  }
}

// Setting a key that is already present overwrites it without counting. With a limit of 2, "a" and
// "b" are kept, "c" is dropped and counted, and "a" can still be updated.
void RecordingSpan::SetAttributeLocked(nostd::string_view key, const AttributeValue &value)
{
  if (!keys_.Contains(key))
  {
    if (keys_.size() >= limits_.attribute_count_limit)
    {
      ++dropped_attributes_;
      return;
    }
    keys_.Insert(key);
  }
  // The maximum means no length limit, and the value is passed on untruncated.
  if (limits_.attribute_value_length_limit == std::numeric_limits<std::uint64_t>::max())
  {
    recordable_->SetAttribute(key, value);
    return;
  }
  // scratch is handed to TruncateAttributeValue and lives through the SetAttribute call.
  std::vector<nostd::string_view> scratch;
  recordable_->SetAttribute(key, sdk::common::TruncateAttributeValue(
                                     value, limits_.attribute_value_length_limit, scratch));
}

void RecordingSpan::AddLinkLocked(const SpanContext &target, const KeyValueIterable &attributes)
{
  // Links past the limit are only counted; each kept link has its attributes cut to
  // link_attribute_count_limit, and kept.dropped() tells how many were cut.
  if (links_ >= limits_.link_count_limit)
  {
    ++dropped_links_;
    return;
  }
  ++links_;
  const LimitedAttributes kept(attributes, limits_.link_attribute_count_limit,
                               limits_.attribute_value_length_limit);
  recordable_->AddLink(target, kept, kept.dropped());
}

void RecordingSpan::SetAttribute(nostd::string_view key, const AttributeValue &value) noexcept
{
  std::lock_guard<SpanLock> lock(lock_);
  // recordable_ is null once End has moved it out, so writes after End are ignored.
  if (recordable_)
  {
    SetAttributeLocked(key, value);
  }
}

void RecordingSpan::AddEvent(nostd::string_view name,
                             std::chrono::system_clock::time_point timestamp,
                             const KeyValueIterable &attributes) noexcept
{
  std::lock_guard<SpanLock> lock(lock_);
  if (!recordable_)
  {
    return;
  }
  // Events follow the same counting and trimming as links.
  if (events_ >= limits_.event_count_limit)
  {
    ++dropped_events_;
    return;
  }
  ++events_;
  const LimitedAttributes kept(attributes, limits_.event_attribute_count_limit,
                               limits_.attribute_value_length_limit);
  recordable_->AddEvent(name, timestamp, kept, kept.dropped());
}

void RecordingSpan::AddLink(const SpanContext &target, const KeyValueIterable &attributes) noexcept
{
  std::lock_guard<SpanLock> lock(lock_);
  if (recordable_)
  {
    AddLinkLocked(target, attributes);
  }
}

void RecordingSpan::SetStatus(nerivant::trace::StatusCode code,
                              nostd::string_view description) noexcept
{
  std::lock_guard<SpanLock> lock(lock_);
  // kUnset is ignored, and once kOk is set it is final; an error can still become kOk. Only kError
  // keeps its description.
  if (!recordable_ || code == nerivant::trace::StatusCode::kUnset ||
      status_ == nerivant::trace::StatusCode::kOk)
  {
    return;
  }
  status_ = code;
  recordable_->SetStatus(
      code, code == nerivant::trace::StatusCode::kError ? description : nostd::string_view());
}

void RecordingSpan::UpdateName(nostd::string_view name) noexcept
{
  std::lock_guard<SpanLock> lock(lock_);
  if (recordable_)
  {
    recordable_->SetName(name);
  }
}

void RecordingSpan::End(const nerivant::trace::EndSpanOptions &options) noexcept
{
  std::unique_ptr<Recordable> recordable;
  {
    std::lock_guard<SpanLock> lock(lock_);
    if (ended_.load(std::memory_order_relaxed))
    {
      return;
    }
    // ended_ is set before the null check, so a span with no recordable also counts as ended.
    ended_.store(true, std::memory_order_release);
    if (!recordable_)
    {
      return;
    }
    const auto end = NowIfZero<std::chrono::steady_clock>(options.end_steady_time);
    const auto duration =
        end > start_steady_ ? end - start_steady_ : std::chrono::steady_clock::duration::zero();
    recordable_->SetDuration(std::chrono::duration_cast<std::chrono::nanoseconds>(duration));
    recordable_->SetDroppedCounts(dropped_attributes_, dropped_events_, dropped_links_);
    // Moving the recordable out under the lock makes every later call see null.
    recordable = std::move(recordable_);
  }
  // Processors are called outside the span's lock: they may take their own.
  const auto &processors = tracer_->context().GetProcessors();
  // One processor takes the whole recordable; with several, each takes its own part out of the
  // MultiRecordable, whose remainder is destroyed on return.
  if (processors.size() == 1)
  {
    processors.front()->OnEnd(std::move(recordable));
    return;
  }
  auto &multi = static_cast<MultiRecordable &>(*recordable);
  for (std::size_t i = 0; i < processors.size(); ++i)
  {
    if (multi.Part(i))
    {
      processors[i]->OnEnd(std::move(multi.Part(i)));
    }
  }
}
}  // namespace nerivant::inline v1::sdk::trace::detail
