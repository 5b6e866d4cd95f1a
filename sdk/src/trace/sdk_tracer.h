#pragma once

// The SDK's tracer and its recording span.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/trace/recordable.h"
#include "nerivant/sdk/trace/sampling_result.h"
#include "nerivant/sdk/trace/tracer_context.h"
#include "nerivant/trace/span.h"
#include "nerivant/trace/tracer.h"
#include "span_limits_support.h"

namespace nerivant::inline v1::sdk::trace::detail
{
// The lock of one span. It is held only while a call records into the
// span's recordable and is almost never contended (a span usually lives on
// one thread), so an atomic flag costs less than a mutex; a waiter spins
// briefly, then yields.
class SpanLock
{
public:
  void lock() noexcept
  {
    while (locked_.exchange(true, std::memory_order_acquire))
    {
      for (int spins = 0; locked_.load(std::memory_order_relaxed); ++spins)
      {
        if (spins >= 64)
        {
          std::this_thread::yield();
        }
      }
    }
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

private:
  std::atomic<bool> locked_{false};
};

class SdkTracer final : public nerivant::trace::Tracer,
                        public std::enable_shared_from_this<SdkTracer>
{
public:
  SdkTracer(std::shared_ptr<TracerContext> context,
            std::unique_ptr<sdk::instrumentationscope::InstrumentationScope> scope);

  using nerivant::trace::Tracer::StartSpan;
  nostd::shared_ptr<nerivant::trace::Span> StartSpan(
      nostd::string_view name,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links,
      const nerivant::trace::StartSpanOptions &options) noexcept override;

  bool Enabled() const noexcept override { return enabled_ && !context_->IsShutdown(); }

  const sdk::instrumentationscope::InstrumentationScope &scope() const noexcept { return scope_; }
  const TracerContext &context() const noexcept { return *context_; }

private:
  std::shared_ptr<TracerContext> context_;
  const sdk::instrumentationscope::InstrumentationScope &scope_;  // kept by the context
  bool enabled_;
};

// A span that is recorded: it feeds the recordables of the tracer's
// processors (one per processor) under its limits until End hands them over.
// Every operation locks the span, so it may be shared between threads.
class RecordingSpan final : public nerivant::trace::Span
{
public:
  RecordingSpan(std::shared_ptr<const SdkTracer> tracer,
                const nerivant::trace::SpanContext &span_context,
                const nerivant::trace::SpanContext &parent_context,
                nostd::string_view name,
                const nerivant::common::KeyValueIterable &attributes,
                const nerivant::trace::SpanContextKeyValueIterable &links,
                const nerivant::trace::StartSpanOptions &options,
                const SamplingResult &sampling_result);
  // A span dropped without End is ended then, so it is not lost.
  ~RecordingSpan() override;

  using nerivant::trace::Span::AddEvent;
  void SetAttribute(nostd::string_view key,
                    const nerivant::common::AttributeValue &value) noexcept override;
  void AddEvent(nostd::string_view name,
                std::chrono::system_clock::time_point timestamp,
                const nerivant::common::KeyValueIterable &attributes) noexcept override;
  void AddLink(const nerivant::trace::SpanContext &target,
               const nerivant::common::KeyValueIterable &attributes) noexcept override;
  // kUnset is ignored and kOk is final, so an outcome once declared good is
  // not overwritten by a later, less informed call.
  void SetStatus(nerivant::trace::StatusCode code,
                 nostd::string_view description) noexcept override;
  void UpdateName(nostd::string_view name) noexcept override;
  void End(const nerivant::trace::EndSpanOptions &options = {}) noexcept override;

  nerivant::trace::SpanContext GetContext() const noexcept override { return span_context_; }
  bool IsRecording() const noexcept override { return !ended_.load(std::memory_order_relaxed); }

private:
  void SetAttributeLocked(nostd::string_view key, const nerivant::common::AttributeValue &value);
  void AddLinkLocked(const nerivant::trace::SpanContext &target,
                     const nerivant::common::KeyValueIterable &attributes);

  const std::shared_ptr<const SdkTracer> tracer_;
  const nerivant::trace::SpanContext span_context_;
  const std::chrono::steady_clock::time_point start_steady_;
  const SpanLimits &limits_;

  SpanLock lock_;
  std::atomic<bool> ended_{false};
  std::unique_ptr<Recordable> recordable_;  // null without processors
  nerivant::trace::StatusCode status_ = nerivant::trace::StatusCode::kUnset;
  AttributeKeySet keys_;
  std::uint32_t dropped_attributes_ = 0;
  std::uint32_t events_             = 0;
  std::uint32_t dropped_events_     = 0;
  std::uint32_t links_              = 0;
  std::uint32_t dropped_links_      = 0;
};
}  // namespace nerivant::inline v1::sdk::trace::detail
