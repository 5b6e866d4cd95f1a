#pragma once

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/trace/sampling_intent.h"
#include "nerivant/trace/span_context.h"
#include "nerivant/trace/span_context_kv_iterable.h"
#include "nerivant/trace/span_kind.h"
#include "nerivant/trace/trace_id.h"

namespace nerivant::inline v1::sdk::trace
{
// A sampler that can be combined with others (by parent, by rule): instead
// of deciding it states an intent, and the composite sampler at the root of
// the tree makes the one decision. Same threading rules as Sampler.
class ComposableSampler
{
public:
  virtual ~ComposableSampler() = default;

  virtual SamplingIntent GetSamplingIntent(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) = 0;

  virtual nostd::string_view GetDescription() const = 0;
};
}  // namespace nerivant::inline v1::sdk::trace
