#pragma once

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
// Fills the sixteen tracing slots a standard registry holds, in this order,
// replacing what they held: the always-on, always-off, trace-id ratio,
// probability, parent-based and jaeger remote samplers, the batch and simple
// span processors, the tracer configurator, the five composable samplers
// (always on, always off, probability, parent threshold, rule based), the
// composite sampler and the tracer provider. Span exporter slots are left
// to the exporter libraries.
//
// The default builders refuse null sub-components (a null exporter given to
// a processor builder, a null sampler given to the parent-based builder, a
// null sampler, processor or configurator met by the tracer provider) with
// an UnsupportedException naming the component. The jaeger remote sampler is
// not supported: its builder throws "JaegerRemoteSampler not supported".
//
// The tracer provider builder takes the sampler (default: parent based with
// an always-on root, through the registry), the processors in file order,
// the span limits ("limits" first, then the root "attribute_limits", 128
// and unlimited value length otherwise), the tracer configurator (always
// through the registry, all tracers enabled by default) and random ids.
void RegisterDefaultTraceBuilders(Registry *registry);
}  // namespace nerivant::inline v1::sdk::configuration
