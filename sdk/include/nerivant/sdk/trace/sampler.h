#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/trace/sampling_result.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/span_context_kv_iterable.h"
#include "nerivant/trace/span_kind.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::inline v1::sdk::trace
{
// Decides, before a span starts, whether it is recorded and sampled. Called
// on every span start from any thread, so implementations must be
// thread-safe; the arguments are only valid during the call.
class Sampler
{
public:
  virtual ~Sampler() = default;

  // `parent_context` is invalid for a root span. `trace_id` is the new
  // span's (the parent's, or a fresh one for a root).
  virtual SamplingResult ShouldSample(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) = 0;

  // A short text naming the sampler and its settings, for diagnostics.
  virtual nostd::string_view GetDescription() const = 0;
};
}  // namespace nerivant::inline v1::sdk::trace
