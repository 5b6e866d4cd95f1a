#pragma once

#include "nerivant/sdk/trace/composable_sampler.h"

namespace nerivant::inline v1::sdk::trace
{
// Intends to sample every span: threshold 0, reliable. Description
// "ComposableAlwaysOnSampler". Stateless, so any thread may call it.
class ComposableAlwaysOnSampler final : public ComposableSampler
{
public:
  SamplingIntent GetSamplingIntent(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) override;
  nostd::string_view GetDescription() const override;
};

// Intends to sample nothing: no threshold. Description
// "ComposableAlwaysOffSampler".
class ComposableAlwaysOffSampler final : public ComposableSampler
{
public:
  SamplingIntent GetSamplingIntent(
      const nerivant::trace::SpanContext &parent_context,
      nerivant::trace::TraceId trace_id,
      nostd::string_view name,
      nerivant::trace::SpanKind span_kind,
      const nerivant::common::KeyValueIterable &attributes,
      const nerivant::trace::SpanContextKeyValueIterable &links) override;
  nostd::string_view GetDescription() const override;
};
}  // namespace nerivant::inline v1::sdk::trace
